/*
 * Gives the export tests folders to write into, a redirected temporary folder, and records with
 * the table expected from them. ScratchFolder and TemporaryFolderOverride make their change in the
 * constructor and undo it in the destructor, so a test holds them as locals or fixture members for
 * as long as it needs the effect. The record builders fill in fixed values, and detail_table()
 * puts DETAIL_HEADERS above one detail_row() per record, so those two must list the columns in the
 * same order.
 */
#include "export_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "engine/platform/utf8_path.h"

namespace quorvane::testing {

ScratchFolder::ScratchFolder() {
  std::random_device random;
  std::ostringstream name;
  // Two random draws in the name keep tests that run at the same time out of each other's folders.
  name << "export-test-" << std::hex << random() << random();
  // Absolute: on Windows the build folder's name has no drive letter, the product's paths do.
  path_ = std::filesystem::absolute(std::filesystem::path(QUORVANE_BINARY_DIR) / "test-scratch" /
                                    name.str());
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // a leftover scratch folder must not fail the test run
  // A test may have taken write permission from the folder, and then its entries couldn't be
  // deleted; the owner's rights are added back first. Only the folder itself is changed, not what
  // lies below it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries_of(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // u8string() gives UTF-8 on every platform, where string() would use the narrow code page on
    // Windows. Its char8_t units are copied one by one into a plain string.
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

#ifdef _WIN32
constexpr const char* TEMPORARY_FOLDER_VARIABLES[] = {"TMP", "TEMP"};
#else
constexpr const char* TEMPORARY_FOLDER_VARIABLES[] = {"TMPDIR"};
#endif

// No value means the variable is removed. On Windows an empty string does that, since _putenv_s
// deletes a variable that is set to "".
void set_variable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

}  // namespace

TemporaryFolderOverride::TemporaryFolderOverride(const std::filesystem::path& folder) {
  for (const char* name : TEMPORARY_FOLDER_VARIABLES) {
    const char* old = std::getenv(name);
    // Copied into a string at once, because the pointer from getenv() may stop being valid when
    // the variable is set below. nullopt records that the variable was absent, so the destructor
    // removes it again.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
#ifdef _WIN32
    // The narrow environment is in the ANSI code page; this folder is always ASCII in tests.
    set_variable(name, folder.string());
#else
    set_variable(name, path_to_utf8(folder));
#endif
  }
}

// The environment belongs to the whole process, so nested overrides must end in reverse order: the
// inner one puts back the outer one's folder.
TemporaryFolderOverride::~TemporaryFolderOverride() {
  for (const auto& [name, value] : saved_) set_variable(name, value);
}

// An empty view_count switches status, note and raw text together, while "12" gives the raw text
// "浏览次数：12". Date and article path are fixed, so records of one domain share their article_url
// unless a test changes it.
ArticleRecord article(const std::string& school, const std::string& domain,
                      const std::string& title, const std::string& view_count) {
  ArticleRecord r;
  r.school_name = school;
  r.source_type = std::string(SOURCE_TYPE_OFFICIAL);
  r.source_name = school;
  r.source_url = "https://" + domain + "/";
  r.source_domain = domain;
  r.is_main_domain = "是";
  r.trust_level = "高";
  r.article_title = title;
  r.publish_time = "2024-03-05";
  r.article_url = "https://" + domain + "/info/1001.htm";
  r.view_count = view_count;
  r.status = std::string(view_count.empty() ? STATUS_CAPTURED_NO_VIEWS : STATUS_CAPTURED);
  r.note = std::string(view_count.empty() ? NOTE_CAPTURED_NO_VIEWS : NOTE_CAPTURED);
  r.view_text_raw = view_count.empty() ? "" : "浏览次数：" + view_count;
  return r;
}

ArticleRecord source_placeholder(const std::string& school, const std::string& start_url) {
  ArticleRecord r;
  r.school_name = school;
  r.source_type = std::string(SOURCE_TYPE_OFFICIAL);
  r.source_name = school;
  r.source_url = start_url;
  r.source_domain = start_url.substr(start_url.find("//") + 2);
  r.is_main_domain = "是";
  r.trust_level = "高";
  r.status = std::string(STATUS_NO_ARTICLE);
  r.note = std::string(NOTE_NO_ARTICLE);
  return r;
}

// Binary mode keeps CR LF as it is on Windows. A file that can't be opened reads as an empty
// string, not as an error.
std::string read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<std::string> DETAIL_HEADERS = {
    "学校名称", "来源类型", "来源名称", "采集入口网址", "来源域名", "是否主域", "可信度",
    "文章标题", "发布时间", "文章链接", "浏览数",       "状态",     "备注",     "浏览数字命中原文"};

std::vector<std::string> detail_row(const ArticleRecord& r) {
  return {r.school_name,    r.source_type, r.source_name,   r.source_url,   r.source_domain,
          r.is_main_domain, r.trust_level, r.article_title, r.publish_time, r.article_url,
          r.view_count,     r.status,      r.note,          r.view_text_raw};
}

std::vector<std::vector<std::string>> detail_table(const std::vector<ArticleRecord>& records) {
  std::vector<std::vector<std::string>> table = {DETAIL_HEADERS};
  for (const ArticleRecord& record : records) table.push_back(detail_row(record));
  return table;
}

bool is_file_timestamp(std::string_view text) {
  // The length is checked first, so text[8] is in range. Only the shape is tested: 99999999_999999
  // passes too.
  if (text.size() != 15 || text[8] != '_') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

}  // namespace quorvane::testing
