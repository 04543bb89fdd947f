#include "export/summaries.h"

#include <map>
#include <utility>

#include "engine/core/unicode_text.h"

namespace quorvane {
namespace {

struct Counts {
  long long articles = 0;
  long long with_views = 0;
};

bool has_view_count(const std::string& view_count) {
  if (view_count.empty()) return false;
  for (char c : view_count) {
    // Plain ASCII: any visible character settles it without decoding.
    if (c > ' ' && c < 0x7F) return true;
  }
  return !trim_space(view_count).empty();
}

void count(Counts& counts, const ArticleRecord& record) {
  ++counts.articles;
  if (has_view_count(record.view_count)) ++counts.with_views;
}

// std::map orders std::string by bytes, which for UTF-8 is code-point order with a prefix
// first, the order the summaries need.
template <typename Key, typename KeyOf>
std::map<Key, Counts> group_titled(const std::vector<ArticleRecord>& records, KeyOf key_of) {
  std::map<Key, Counts> groups;
  for (const ArticleRecord& record : records) {
    if (record.article_title.empty()) continue;  // placeholders carry no title
    count(groups[key_of(record)], record);
  }
  return groups;
}

}  // namespace

std::vector<SchoolSummaryRow> summarize_by_school(const std::vector<ArticleRecord>& records) {
  const auto groups = group_titled<std::string>(
      records, [](const ArticleRecord& r) -> const std::string& { return r.school_name; });
  std::vector<SchoolSummaryRow> rows;
  rows.reserve(groups.size());
  for (const auto& [name, counts] : groups)
    rows.push_back({name, counts.articles, counts.with_views});
  return rows;
}

std::vector<SourceSummaryRow> summarize_by_source(const std::vector<ArticleRecord>& records) {
  const auto groups = group_titled<std::pair<std::string, std::string>>(
      records,
      [](const ArticleRecord& r) { return std::make_pair(r.school_name, r.source_domain); });
  std::vector<SourceSummaryRow> rows;
  rows.reserve(groups.size());
  for (const auto& [key, counts] : groups)
    rows.push_back({key.first, key.second, counts.articles, counts.with_views});
  return rows;
}

}  // namespace quorvane
