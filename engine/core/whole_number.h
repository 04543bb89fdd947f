// The one rule for reading a typed whole number (the window's number fields, the command's
// numeric options).
#pragma once

#include <optional>
#include <string_view>

namespace quorvane {

// Surrounding whitespace (the tool's set, see is_space) is ignored; then an optional '+' or '-'
// and one or more ASCII digits make a number. Anything else (empty text, letters, a fraction,
// digits of other scripts, inner spaces, a value beyond 64 bits) is not one.
std::optional<long long> parse_whole_number(std::string_view utf8);

}  // namespace quorvane
