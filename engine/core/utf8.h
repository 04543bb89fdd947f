// The tool's one UTF-8 decoder and encoder. Every reader of UTF-8 text (code-point counts and
// cuts, the page tree, the export writers) steps through text with read_utf8, so they all agree
// on where a code point ends and on what counts as ill-formed.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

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
Utf8Step read_utf8(std::string_view text, size_t i);

// Appends the UTF-8 form of `c`; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void append_utf8(std::string& out, char32_t c);

}  // namespace quorvane
