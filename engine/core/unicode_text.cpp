/*
 * Classifies, counts, cuts, trims, lower-cases, splits and orders UTF-8 text by code point. The
 * functions step with next_code_point, directly or through to_u32, so counts and cuts agree even
 * on ill-formed input; cp_less alone compares bytes. ICU is used only for non-ASCII case and
 * digits.
 */
#include "engine/core/unicode_text.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "engine/core/ascii_case.h"
#include "engine/core/utf8.h"

namespace quorvane {

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Each of these is also in is_space, so trimming removes line ends; tab and U+001F are space
// without ending a line.
bool is_line_break(char32_t c) {
  return c == 0x0A || c == 0x0D || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E ||
         c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) out += next_code_point(utf8, i);
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

size_t cp_length(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) next_code_point(utf8, i);
  return n;
}

// Cuts the original bytes, so ill-formed ones inside the prefix are kept; an n beyond the length
// returns the whole text.
std::string cp_prefix(std::string_view utf8, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < utf8.size(); ++k) next_code_point(utf8, i);
  return std::string(utf8.substr(0, i));
}

// Goes through code points and back, so unlike cp_prefix it returns ill-formed bytes as U+FFFD.
std::string trim_space(std::string_view utf8) {
  const std::u32string cps = to_u32(utf8);
  size_t b = 0, e = cps.size();
  while (b < e && is_space(cps[b])) ++b;
  while (e > b && is_space(cps[e - 1])) --e;
  return to_utf8(std::u32string_view(cps).substr(b, e - b));
}

std::string to_lower_full(std::string_view utf8) {
  // Pure ASCII needs no ICU round trip.
  bool ascii = true;
  for (char ch : utf8) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  if (ascii) return ascii_lower(utf8);
  // Decoding and re-encoding first gives ICU well-formed text, so the number of U+FFFD follows
  // this tool's reader.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(to_utf8(to_u32(utf8)));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

int digit_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c < 0x80) return -1;
  // Digit-like characters of other categories, such as superscript two, are refused here.
  if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return -1;
  return u_charDigitValue(static_cast<UChar32>(c));
}

std::vector<std::string> split_lines(std::string_view utf8) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = next_code_point(utf8, i);
    if (is_line_break(c)) {
      lines.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      current.clear();
      if (c == U'\r' && i < utf8.size() && utf8[i] == '\n') ++i;
    } else if (c == 0xFFFD && !(i - start == 3 && utf8.substr(start, 3) == "\xEF\xBF\xBD")) {
      current += "\xEF\xBF\xBD";
    } else {
      current.append(utf8.substr(start, i - start));
    }
  }
  // The rest after the last boundary is always added: "" gives one empty line, "a\n" gives "a" and
  // "".
  lines.push_back(std::move(current));
  return lines;
}

bool cp_less(std::string_view a, std::string_view b) {
  // UTF-8 byte order equals code-point order for well-formed text.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // char may be signed; without the cast, bytes from 0x80 up would sort before ASCII.
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace quorvane
