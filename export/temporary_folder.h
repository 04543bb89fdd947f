// A temporary folder of the program's own under the system's temporary folder, removed with
// everything in it when the object goes. The workbook writer keeps its row files there, never
// in the output folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace quorvane {

class TemporaryFolder {
 public:
  // Makes a new, empty folder named after `purpose` plus a random part; throws
  // std::runtime_error with a message for the user when it cannot.
  explicit TemporaryFolder(std::string_view purpose);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorvane
