#include "export/replace_file.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/platform/utf8_path.h"

namespace quorvane {
namespace {

std::filesystem::path temporary_sibling(const std::filesystem::path& final_path) {
  // Random, so that overlapping writes (even of the same final name) never share a file.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char name[48];
  std::snprintf(name, sizeof name, ".quorvane-%016llx.tmp",
                static_cast<unsigned long long>(generator()));
  return final_path.parent_path() / name;
}

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;  // the original failure is the one worth reporting
  std::filesystem::remove(path, ignored);
}

}  // namespace

void replace_file(const std::filesystem::path& final_path,
                  const std::function<void(const std::filesystem::path& temp_path)>& write) {
  const std::filesystem::path temp_path = temporary_sibling(final_path);
  try {
    write(temp_path);
  } catch (...) {
    remove_quietly(temp_path);
    throw;
  }
  std::error_code error;
  std::filesystem::rename(temp_path, final_path, error);
  if (error) {
    remove_quietly(temp_path);
    throw std::runtime_error("无法保存文件“" + path_to_utf8(final_path) + "”：" + error.message() +
                             "。若该文件正被其他程序打开，请先关闭它再重试。");
  }
}

}  // namespace quorvane
