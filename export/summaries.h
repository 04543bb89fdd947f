// The two summary tables of the workbook, over the records that have a title.
#pragma once

#include <string>
#include <vector>

#include "engine/core/records.h"

namespace quorvane {

struct SchoolSummaryRow {
  std::string school_name;
  long long article_count = 0;
  long long with_view_count = 0;  // records whose trimmed view_count is not empty

  bool operator==(const SchoolSummaryRow&) const = default;
};

struct SourceSummaryRow {
  std::string school_name;
  std::string source_domain;
  long long article_count = 0;
  long long with_view_count = 0;

  bool operator==(const SourceSummaryRow&) const = default;
};

// Headers of the two summary sheets.
inline const std::vector<std::string> SCHOOL_SUMMARY_HEADERS = {"学校名称", "文章数",
                                                                "有浏览数条数"};
inline const std::vector<std::string> SOURCE_SUMMARY_HEADERS = {"学校名称", "来源域名", "文章数",
                                                                "有浏览数条数"};

// One row per school name, in ascending code-point order. Empty when no record has a title.
std::vector<SchoolSummaryRow> summarize_by_school(const std::vector<ArticleRecord>& records);

// One row per school name and source domain, ordered by name, then domain.
std::vector<SourceSummaryRow> summarize_by_source(const std::vector<ArticleRecord>& records);

}  // namespace quorvane
