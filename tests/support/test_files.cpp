#include "test_files.h"

#include <unistd.h>

#include <atomic>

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

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("quorvane_scratch_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // a folder left behind in the temp folder is harmless
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvane::testing
