/*
 * Counts records into the per-school and the per-source table. Schools are gathered by
 * SchoolSummaryBuilder, where add only updates running figures and rows derives dates, ages and
 * reminders from them, so rows can be called again after more records. Sources are grouped in one
 * pass by group_titled. In both tables only records with a title count as articles, but an
 * untitled record still gives its school a row.
 */
#include "export/summaries.h"

#include <map>
#include <utility>

#include "engine/core/local_clock.h"
#include "engine/core/unicode_text.h"

namespace quorvane {
namespace {

struct Counts {
  long long articles = 0;
  long long with_views = 0;
};

bool has_view_count(const std::string& view_count) {
  if (view_count.empty()) return false;
  // A count such as "12" is settled at its first character. Only text made up of spaces, control
  // characters and non-ASCII bytes reaches the slower trim_space.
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

// The publication day of a record, "YYYY-MM-DD", or empty when it does not start with a date.
std::string publication_day(const std::string& publish_time) {
  if (publish_time.size() < 10) return {};
  // Anything after the tenth byte, such as a time of day, is ignored; the date itself must parse
  // or the record counts as undated.
  std::string day = publish_time.substr(0, 10);
  return parse_ymd_midnight(day) ? day : std::string();
}

std::string reminder_of(const SchoolSummaryRow& row, bool has_source, const SummaryBasis& basis) {
  if (row.article_count == 0) {
    // The order sets which reason wins for a school with no article: no source at all, then sites
    // that could not be read, then simply nothing found. A school with articles is never reported
    // as unread, even when it is in unread_schools.
    if (!has_source) return std::string(REMINDER_NO_SOURCE);
    if (basis.unread_schools.contains(row.school_name)) return std::string(REMINDER_UNREAD_SITE);
    return std::string(REMINDER_NO_ARTICLE);
  }
  if (row.quiet) return quiet_reminder(basis.quiet_days);
  return {};
}

}  // namespace

SummaryBasis summary_basis_today(long long quiet_days) {
  SummaryBasis basis;
  basis.today = std::chrono::floor<std::chrono::days>(local_now());
  basis.quiet_days = quiet_days;
  return basis;
}

std::string quiet_reminder(long long quiet_days) {
  return "超过 " + std::to_string(quiet_days) + " 天未发布";
}

void SchoolSummaryBuilder::add(const ArticleRecord& record) {
  // The entry is made before the title is looked at, so a school with placeholders only still gets
  // its row.
  Facts& facts = schools_[record.school_name];
  // One record with another status is enough, and the flag is not taken back by later ones.
  if (record.status != STATUS_NO_SOURCE) facts.has_source = true;
  if (record.article_title.empty()) return;  // placeholders carry no title
  ++facts.articles;
  if (has_view_count(record.view_count)) ++facts.with_views;
  // "YYYY-MM-DD" strings order as their dates do.
  std::string day = publication_day(record.publish_time);
  // An undated record gives an empty day, which sorts before every date and so never replaces one.
  if (day > facts.newest_date) facts.newest_date = std::move(day);
}

std::vector<SchoolSummaryRow> SchoolSummaryBuilder::rows(const SummaryBasis& basis) const {
  std::vector<SchoolSummaryRow> rows;
  rows.reserve(schools_.size());
  for (const auto& [name, facts] : schools_) {
    SchoolSummaryRow& row = rows.emplace_back();
    row.school_name = name;
    row.article_count = facts.articles;
    row.with_view_count = facts.with_views;
    row.newest_date = facts.newest_date;
    // Without a dated article days_since stays empty and quiet stays false, so such a school gets
    // no quiet reminder.
    if (const std::optional<LocalDateTime> newest = parse_ymd_midnight(facts.newest_date)) {
      row.days_since = (basis.today - std::chrono::floor<std::chrono::days>(*newest)).count();
      // The threshold itself is not yet quiet: with quiet_days 30, a newest date of 2024-05-01 is
      // not flagged on 2024-05-31 (30 days) but is on 2024-06-01. A date after today gives a
      // negative number and is not quiet either.
      row.quiet = *row.days_since > basis.quiet_days;
    }
    // Must come last, since reminder_of reads the article count and the quiet flag set above.
    row.reminder = reminder_of(row, facts.has_source, basis);
  }
  return rows;
}

std::vector<SchoolSummaryRow> summarize_by_school(const std::vector<ArticleRecord>& records,
                                                  const SummaryBasis& basis) {
  SchoolSummaryBuilder builder;
  for (const ArticleRecord& record : records) builder.add(record);
  return builder.rows(basis);
}

std::vector<SourceSummaryRow> summarize_by_source(const std::vector<ArticleRecord>& records) {
  // The pair compares by school name first and domain second, which gives the rows their order. A
  // domain shared by two schools gets a row for each.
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
