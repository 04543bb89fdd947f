// The two summary tables of the workbook: per school (every school of the records, with how
// recently it published) and per source (the records that have a title).
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/settings.h"

namespace quorvane {

// What the per-school figures are measured against.
struct SummaryBasis {
  std::chrono::local_days today{};
  // A school whose newest article is more than this many days old is flagged as quiet.
  long long quiet_days = DEFAULT_QUIET_DAYS;
  // Schools of the run none of whose sites could be read: never called quiet.
  std::set<std::string> unread_schools;
};

// Today's local date and the given threshold.
SummaryBasis summary_basis_today(long long quiet_days = DEFAULT_QUIET_DAYS);

struct SchoolSummaryRow {
  std::string school_name;
  long long article_count = 0;
  long long with_view_count = 0;        // records whose trimmed view_count is not empty
  std::string newest_date;              // "YYYY-MM-DD" of the newest dated article; empty: none
  std::optional<long long> days_since;  // from newest_date to the basis's today
  std::string reminder;                 // 更新提醒 (see the REMINDER_ texts)
  bool quiet = false;                   // the reminder says it has not published for too long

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
inline const std::vector<std::string> SCHOOL_SUMMARY_HEADERS = {
    "学校名称", "文章数", "有浏览数条数", "最近发布日期", "距今天数", "更新提醒"};
inline const std::vector<std::string> SOURCE_SUMMARY_HEADERS = {"学校名称", "来源域名", "文章数",
                                                                "有浏览数条数"};

// The 更新提醒 texts besides "超过 N 天未发布" (quiet_reminder).
inline constexpr std::string_view REMINDER_NO_ARTICLE = "未找到文章";
inline constexpr std::string_view REMINDER_UNREAD_SITE = "网站无法读取，未能判断是否更新";
inline constexpr std::string_view REMINDER_NO_SOURCE = "未找到入口，未能判断是否更新";

// "超过 N 天未发布".
std::string quiet_reminder(long long quiet_days);

// The per-school figures gathered record by record, so that a table shown while rows arrive
// costs only the new rows.
class SchoolSummaryBuilder {
 public:
  void add(const ArticleRecord& record);
  // One row per school name (placeholders' schools too, with no article), in ascending
  // code-point order.
  std::vector<SchoolSummaryRow> rows(const SummaryBasis& basis) const;
  void clear() { schools_.clear(); }

 private:
  struct Facts {
    long long articles = 0;
    long long with_views = 0;
    std::string newest_date;
    bool has_source = false;  // some record is not the placeholder of an entry without a source
  };
  std::map<std::string, Facts> schools_;
};

// SchoolSummaryBuilder over all the records. Empty when there are none.
std::vector<SchoolSummaryRow> summarize_by_school(const std::vector<ArticleRecord>& records,
                                                  const SummaryBasis& basis);

// One row per school name and source domain, ordered by name, then domain.
std::vector<SourceSummaryRow> summarize_by_source(const std::vector<ArticleRecord>& records);

}  // namespace quorvane
