/*
 * Works out the folder and the names that result files are written under. Both folder functions
 * throw std::runtime_error with a message for the user, and check_output_folder builds on
 * prepare_output_folder, so it may create the folder too. The name is put together from parts:
 * school_part picks the school, format_timestamp gives the time, and output_file_name joins them.
 * Nothing is kept between calls.
 */
#include "export/output_location.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/settings.h"
#include "engine/core/unicode_text.h"
#include "engine/platform/utf8_path.h"
#include "export/safe_file_name.h"

namespace quorvane {

std::string default_output_dir() {
  return path_to_utf8(std::filesystem::current_path() / path_from_utf8(DEFAULT_OUTPUT_FOLDER_NAME));
}

std::filesystem::path prepare_output_folder(const std::string& folder_text) {
  const std::string trimmed = trim_space(folder_text);
  const std::filesystem::path folder =
      path_from_utf8(trimmed.empty() ? default_output_dir() : trimmed);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw std::runtime_error("无法创建输出文件夹“" + path_to_utf8(folder) + "”：" +
                             error.message() + "。请检查路径与写入权限，或另选文件夹。");
  }
  if (!std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error("输出路径“" + path_to_utf8(folder) +
                             "”不是文件夹（已有同名文件）。请另选文件夹。");
  }
  return folder;
}

std::filesystem::path check_output_folder(const std::string& folder_text) {
  const std::filesystem::path folder = prepare_output_folder(folder_text);
  const std::filesystem::path probe = folder / ".quorvane-write-test.tmp";
  // The stream does not say why it failed, so the reason is read from errno. It is cleared first
  // because a value left by an earlier call would otherwise be reported; if it is still 0, the
  // message says the reason is unknown.
  errno = 0;
  std::ofstream file(probe, std::ios::binary | std::ios::trunc);
  file.close();
  // One test covers both steps: a failed open leaves the fail bit set, and close sets it when
  // flushing or closing fails.
  if (file.fail()) {
    const std::string reason = errno != 0 ? std::strerror(errno) : "未知原因";
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    throw std::runtime_error("无法在输出文件夹“" + path_to_utf8(folder) + "”中写入文件：" + reason +
                             "。请检查文件夹的写入权限与磁盘空间，或另选文件夹。");
  }
  std::error_code error;
  std::filesystem::remove(probe, error);
  return folder;
}

std::string format_timestamp(LocalDateTime when) {
  using namespace std::chrono;
  // Rounding down to the day leaves a time of day from 0 up to 24 hours, also for dates before
  // 1970. 2024-03-05 09:07:02.8 gives "20240305_090702", the fraction dropped.
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(when - day)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u_%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string school_part(const std::vector<ArticleRecord>& records) {
  const std::string* found = nullptr;
  for (const ArticleRecord& record : records) {
    // Nameless records do not count as another school: "", "A", "A" gives "A", while "A", "B"
    // gives BATCH_SCHOOL_PART.
    if (record.school_name.empty()) continue;
    if (found == nullptr) {
      found = &record.school_name;
    } else if (*found != record.school_name) {
      return std::string(BATCH_SCHOOL_PART);
    }
  }
  return found != nullptr ? *found : std::string(BATCH_SCHOOL_PART);
}

std::string output_file_name(std::string_view school, std::string_view timestamp,
                             std::string_view extension, std::string_view what) {
  // Only the school goes through the safety rules. The other parts are added as given, so callers
  // must pass text that is already fit for a file name, and the extension with its dot.
  std::string name = make_safe_file_name_part(school);
  name += "_";
  name += what;
  name += "_";
  name += timestamp;
  name += extension;
  return name;
}

}  // namespace quorvane
