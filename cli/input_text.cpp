/*
 * Fills a string with everything a named file or standard input holds; only a failed opening is
 * reported as an error.
 */
#include "cli/input_text.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/platform/utf8_path.h"

namespace quorvane::cli {

bool read_input(const std::string& source, std::string& text, std::string& error) {
  if (source == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  // Binary mode keeps the file's line ends as stored.
  std::ifstream in(path_from_utf8(source), std::ios::binary);
  if (!in) {
    error = "cannot open input file " + source;
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace quorvane::cli
