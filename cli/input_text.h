// Reading the schools' input text from a file or from standard input ("-").
#pragma once

#include <string>

namespace quorvane::cli {

// The whole text of `source`; false with a readable `error` when the file cannot be opened.
bool read_input(const std::string& source, std::string& text, std::string& error);

}  // namespace quorvane::cli
