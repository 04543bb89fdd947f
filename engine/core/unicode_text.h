// Code-point level helpers over UTF-8 texts. Every length, limit and cut of the tool counts
// code points, never bytes. Ill-formed UTF-8 is read as U+FFFD, one per maximal ill-formed
// subpart, so no input makes these fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf8.h"  // next_code_point

namespace quorvane {

// The tool's whitespace set (also every `\s` of its patterns): U+0009..U+000D, U+001C..U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
// U+200B and U+FEFF are not whitespace.
bool is_space(char32_t c);

// The same set as an ICU regex character class, to use in place of `\s`.
inline constexpr std::string_view REGEX_SPACE_CLASS =
    "[\\x{9}-\\x{D}\\x{1C}-\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}]";

// Line boundaries: CR LF (one boundary), LF, CR, VT, FF, U+001C..U+001E, U+0085, U+2028, U+2029.
bool is_line_break(char32_t c);

std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

// Number of code points.
size_t cp_length(std::string_view utf8);
// The first n code points.
std::string cp_prefix(std::string_view utf8, size_t n);

// Whitespace removed from both ends.
std::string trim_space(std::string_view utf8);

// Full Unicode lower-casing (root locale): "İ" becomes "i̇".
std::string to_lower_full(std::string_view utf8);

// Decimal value of a Unicode Nd digit, or -1.
int digit_value(char32_t c);

// Splits at every line boundary (CR LF counts once). Keeps empty lines.
std::vector<std::string> split_lines(std::string_view utf8);

// Order by code point; a prefix comes first. For well-formed UTF-8 this is byte order.
bool cp_less(std::string_view a, std::string_view b);

}  // namespace quorvane
