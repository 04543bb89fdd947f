// The tool's one UTF-8 decoder and encoder. Every reader of UTF-8 text (code-point counts and
// cuts, the page tree, the export writers) steps through text with read_utf8, so they all agree
// on where a code point ends and on what counts as ill-formed. Defined in this header so that
// they inline into the loops that walk each page's text code point by code point.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One step of reading: what starts at a byte offset and how many bytes it takes.
struct Utf8Step {
  enum class Kind {
    code_point,  // a well-formed code point
    surrogate,   // an encoded UTF-16 surrogate (ED A0..BF 80..BF), as CESU-8 writers leave them
    ill_formed,  // a maximal ill-formed subpart
  };
  Kind kind;
  char32_t value;  // U+FFFD unless kind is code_point
  size_t length;   // at least 1
};

// Reads what starts at byte `i` (i < text.size()). A byte that breaks a sequence is not part of
// the ill-formed step: it starts the next one. A surrogate is one step of 3 bytes, so that a
// caller can drop it whole; strictly it is 3 maximal ill-formed subparts of one byte each.
inline Utf8Step read_utf8(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto in_range = [](unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
  };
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
    if (b0 == 0xED && i + 2 < text.size() && in_range(byte(i + 1), 0xA0, 0xBF) &&
        in_range(byte(i + 2), 0x80, 0xBF)) {
      return {Utf8Step::Kind::surrogate, REPLACEMENT_CHARACTER, 3};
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
    return {Utf8Step::Kind::ill_formed, REPLACEMENT_CHARACTER, 1};
  }
  size_t length = 1;
  for (size_t k = 0; k < need; ++k) {
    if (i + length >= text.size() || !in_range(byte(i + length), lo, hi)) {
      return {Utf8Step::Kind::ill_formed, REPLACEMENT_CHARACTER, length};
    }
    cp = (cp << 6) | (byte(i + length) & 0x3F);
    lo = 0x80;
    hi = 0xBF;
    ++length;
  }
  return {Utf8Step::Kind::code_point, cp, length};
}

// Reads the code point at byte offset `i` (i < utf8.size()) and advances `i` past it. Ill-formed
// UTF-8 gives U+FFFD for each maximal ill-formed subpart, an encoded surrogate included.
inline char32_t next_code_point(std::string_view utf8, size_t& i) {
  const auto b0 = static_cast<unsigned char>(utf8[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const Utf8Step step = read_utf8(utf8, i);
  // An encoded surrogate is three maximal ill-formed subparts: each byte reads as one U+FFFD.
  i += step.kind == Utf8Step::Kind::surrogate ? 1 : step.length;
  return step.value;
}

// Appends the UTF-8 form of `c`; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
inline void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT_CHARACTER;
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

}  // namespace quorvane
