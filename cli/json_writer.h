// Minimal JSON output for the headless command: string escaping and small object/array helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// A JSON string literal (with quotes) for UTF-8 text; control characters are escaped and
// ill-formed UTF-8 becomes U+FFFD, so the output is always valid JSON.
std::string json_string(std::string_view text);

// ["a","b"] from texts.
std::string json_string_array(const std::vector<std::string>& texts);

}  // namespace quorvane::cli
