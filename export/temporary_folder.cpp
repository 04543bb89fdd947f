#include "export/temporary_folder.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/platform/utf8_path.h"

namespace quorvane {

TemporaryFolder::TemporaryFolder(std::string_view purpose) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    throw std::runtime_error("找不到系统临时文件夹：" + error.message() +
                             "。请检查 TEMP 或 TMPDIR 环境变量。");
  }
  std::random_device random;
  for (int attempt = 0; attempt < 10; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    const std::filesystem::path candidate =
        base / path_from_utf8(std::string(purpose) + "-" + suffix);
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
    if (error) break;  // not a name clash: trying again would fail the same way
  }
  throw std::runtime_error("无法在系统临时文件夹（" + path_to_utf8(base) + "）中创建临时文件夹：" +
                           (error ? error.message() : std::string("名称重复")) +
                           "。请检查该文件夹的写入权限与磁盘空间。");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;  // a leftover in the temporary folder is no reason to fail a run
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quorvane
