// Shared pieces of the export tests: scratch folders and record builders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/records.h"

namespace quorvane::testing {

// A fresh empty folder, removed with its contents at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder's entries (file and folder names), sorted.
  std::vector<std::string> entries() const { return entries_of(path_); }
  static std::vector<std::string> entries_of(const std::filesystem::path& folder);

 private:
  std::filesystem::path path_;
};

// Points the system's temporary folder (TMPDIR on Linux, TMP and TEMP on Windows) at `folder`
// while it lives, so that a test sees every temporary file the code under test makes.
class TemporaryFolderOverride {
 public:
  explicit TemporaryFolderOverride(const std::filesystem::path& folder);
  ~TemporaryFolderOverride();
  TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
  TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An article record of a school and domain with a title and a view count.
ArticleRecord article(const std::string& school, const std::string& domain,
                      const std::string& title, const std::string& view_count);

// A source placeholder (no title) of a school.
ArticleRecord source_placeholder(const std::string& school, const std::string& start_url);

std::string read_file_bytes(const std::filesystem::path& path);

// The detail table's 14 headers, written out here so that a change to the column description
// shows up as a failing test.
extern const std::vector<std::string> DETAIL_HEADERS;

// A record's 14 fields in detail-table order, named one by one for the same reason.
std::vector<std::string> detail_row(const ArticleRecord& record);

// DETAIL_HEADERS, then one detail_row per record.
std::vector<std::vector<std::string>> detail_table(const std::vector<ArticleRecord>& records);

// "YYYYMMDD_HHMMSS": eight digits, an underscore, six digits. (GoogleTest's regular expressions
// on Windows know no character classes or counts.)
bool is_file_timestamp(std::string_view text);

}  // namespace quorvane::testing
