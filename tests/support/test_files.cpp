#include "test_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvane::testing {

std::string read_test_file(const std::string& relative_path) {
  const std::string path = std::string(QUORVANE_TEST_DATA) + "/" + relative_path;
  std::ifstream in(path, std::ios::binary);
  // Thrown, so the test that needs the file fails with this message.
  if (!in) throw std::runtime_error("cannot read test file " + path);
  return read_file(path);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace quorvane::testing
