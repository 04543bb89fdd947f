/*
 * Decodes one UTF-8 step at a byte offset and encodes one code point. Reading takes the sequence
 * length and the second byte's range from the lead byte, then gathers six bits from each later
 * byte. Both directions put U+FFFD in place of values that are not valid code points.
 */
#include "engine/core/utf8.h"

namespace quorvane {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool in_range(unsigned char b, unsigned char lo, unsigned char hi) {
  return b >= lo && b <= hi;
}

}  // namespace

Utf8Step read_utf8(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {Utf8Step::Kind::code_point, b0, 1};

  size_t need = 0;
  char32_t cp = 0;
  // The allowed range of the second byte; later bytes are always 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    // Needs all three bytes: a cut-off ED A0 falls through and fails the narrowed range below as
    // an ill-formed step of 1.
    if (b0 == 0xED && i + 2 < text.size() && in_range(byte(i + 1), 0xA0, 0xBF) &&
        in_range(byte(i + 2), 0x80, 0xBF)) {
      return {Utf8Step::Kind::surrogate, REPLACEMENT, 3};
    }
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    // Lands here for a stray continuation byte, for C0 and C1, which could only start overlong
    // forms, and for F5 and above.
    return {Utf8Step::Kind::ill_formed, REPLACEMENT, 1};
  }
  size_t length = 1;
  for (size_t k = 0; k < need; ++k) {
    if (i + length >= text.size() || !in_range(byte(i + length), lo, hi)) {
      // length counts only accepted bytes: E4 BD 41 gives 2, and 41 is read next.
      return {Utf8Step::Kind::ill_formed, REPLACEMENT, length};
    }
    // E4 BD A0 builds 4, then 0x13D, then 0x4F60.
    cp = (cp << 6) | (byte(i + length) & 0x3F);
    lo = 0x80;
    hi = 0xBF;
    ++length;
  }
  return {Utf8Step::Kind::code_point, cp, length};
}

void append_utf8(std::string& out, char32_t c) {
  // Replaced before the size tests, so U+FFFD itself takes the three-byte branch as EF BF BD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 splits into 3 and 0x29, written as C3 A9.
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

}  // namespace quorvane
