// Reading test data and the outputs of programs under test.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane::testing {

// The bytes of a file under the tests' data folder. Throws std::runtime_error naming the file
// when it cannot be read.
std::string read_test_file(const std::string& relative_path);

// The bytes of any file; "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A fresh empty folder under the system temp folder, removed with everything in it by the
// destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorvane::testing
