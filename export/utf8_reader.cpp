/*
 * Decodes, checks and repairs UTF-8. read_utf8 classifies what starts at one byte and says how far
 * to move on; since that is at least one byte, the loops that add its length always end.
 * is_well_formed_utf8 stops at the first bad step, and well_formed_utf8 runs it first so that good
 * text is copied whole and only bad text is rebuilt.
 */
#include "export/utf8_reader.h"

namespace quorvane {

Utf8Step read_utf8(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {Utf8Step::Kind::code_point, b0, 1};

  // A surrogate pair half encoded on its own (as CESU-8 or WTF-8 writers do) is one unit.
  if (b0 == 0xED && i + 2 < text.size() && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF &&
      byte(i + 2) >= 0x80 && byte(i + 2) <= 0xBF) {
    return {Utf8Step::Kind::surrogate, 0xFFFD, 3};
  }

  size_t need = 0;
  char32_t cp = 0;
  // The range allowed for the next byte. It is narrowed only for the byte after the lead: E0 and
  // F0 raise the lower end to shut out overlong forms, ED lowers the upper end to shut out
  // surrogates, and F4 to stay within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
    return {Utf8Step::Kind::ill_formed, 0xFFFD, 1};
  }
  size_t length = 1;
  for (size_t k = 0; k < need; ++k) {
    // The byte that breaks the sequence is not consumed: it starts the next read.
    if (i + length >= text.size()) return {Utf8Step::Kind::ill_formed, 0xFFFD, length};
    const unsigned char b = byte(i + length);
    // For E2 82 41 the third byte is out of range, so E2 82 is reported with length 2 and 41 is
    // read next as "A".
    if (b < lo || b > hi) return {Utf8Step::Kind::ill_formed, 0xFFFD, length};
    lo = 0x80;
    hi = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    ++length;
  }
  return {Utf8Step::Kind::code_point, cp, length};
}

// The value is not checked, so the caller must not pass a surrogate or anything above U+10FFFF.
// U+FFFD becomes EF BF BD.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_well_formed_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = read_utf8(text, i);
    if (step.kind != Utf8Step::Kind::code_point) return false;
    i += step.length;
  }
  return true;
}

std::string well_formed_utf8(std::string_view text) {
  if (is_well_formed_utf8(text)) return std::string(text);
  std::string out;
  // Only a first estimate: one bad byte turns into three, so the result can be longer than the
  // input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = read_utf8(text, i);
    switch (step.kind) {
      case Utf8Step::Kind::code_point:
        out.append(text.substr(i, step.length));
        break;
      case Utf8Step::Kind::ill_formed:
        append_utf8(out, 0xFFFD);
        break;
      case Utf8Step::Kind::surrogate:
        break;
    }
    i += step.length;
  }
  return out;
}

}  // namespace quorvane
