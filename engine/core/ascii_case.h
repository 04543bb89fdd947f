// Case rules for ASCII-only names (schemes, charset labels, tag names, device names): only the
// letters A-Z and a-z fold, so no other byte of a UTF-8 text is ever changed.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with A-Z lowered.
std::string ascii_lower(std::string_view text);

// Equal once A-Z and a-z are folded together.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, A-Z and a-z folded together.
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix);

}  // namespace quorvane
