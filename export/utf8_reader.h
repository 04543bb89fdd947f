// Reading UTF-8 one code point at a time, for the writers that must turn any record text into
// text a file format can hold.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// One step of reading: the code point and how many bytes it took.
struct Utf8Step {
  enum class Kind {
    code_point,  // a well-formed code point
    surrogate,   // an encoded UTF-16 surrogate (ED A0..BF 80..BF): never valid on its own
    ill_formed,  // a maximal ill-formed subpart; read as U+FFFD
  };
  Kind kind;
  char32_t value;  // U+FFFD unless kind is code_point
  size_t length;   // at least 1
};

// Reads the code point that starts at byte `i` (i < text.size()).
Utf8Step read_utf8(std::string_view text, size_t i);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

// The text with encoded surrogates removed and every other ill-formed subpart replaced by
// U+FFFD, so that every output format receives well-formed UTF-8.
std::string well_formed_utf8(std::string_view text);

// True when well_formed_utf8 would return the text unchanged.
bool is_well_formed_utf8(std::string_view text);

}  // namespace quorvane
