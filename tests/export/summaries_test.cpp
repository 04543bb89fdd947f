/*
 * Checks the per-school and per-source summaries built from article records, along with the
 * reminder text that tells a school gone quiet from one without articles or without a readable
 * site. The helpers build records and a SummaryBasis with a fixed "today", so day counts do not
 * depend on the clock. Placeholder records matter throughout: they give a school its row but add
 * neither an article nor a source row. Rows are compared by position, which makes their order part
 * of what is tested.
 */
#include "export/summaries.h"

#include <gtest/gtest.h>

#include <tuple>

#include "export_test_support.h"

namespace quorvane {
namespace {

using std::chrono::days;
using testing::article;
using testing::source_placeholder;

// The article() records are published on 2024-03-05.
const std::chrono::local_days ARTICLE_DAY{std::chrono::year{2024} / 3 / 5};

// Leaves unread_schools at its default; tests that need it fill it in afterwards.
SummaryBasis basis_on(std::chrono::local_days today, long long quiet_days = 14) {
  SummaryBasis basis;
  basis.today = today;
  basis.quiet_days = quiet_days;
  return basis;
}

// The school rows' counts alone: name, articles, articles with a count.
std::vector<std::tuple<std::string, long long, long long>> counts_of(
    const std::vector<ArticleRecord>& records) {
  std::vector<std::tuple<std::string, long long, long long>> counts;
  // The basis here only feeds the date and reminder columns, which are not copied, so the choice
  // of day does not affect the counts.
  for (const SchoolSummaryRow& row : summarize_by_school(records, basis_on(ARTICLE_DAY))) {
    counts.emplace_back(row.school_name, row.article_count, row.with_view_count);
  }
  return counts;
}

using Counts = std::vector<std::tuple<std::string, long long, long long>>;

TEST(Summaries, PlaceholderSchoolsGetASchoolRowWithoutArticlesAndNoSourceRow) {
  const std::vector<ArticleRecord> records = {source_placeholder("学校A", "https://a.edu.cn"),
                                              make_entry_placeholder("学校B")};
  EXPECT_EQ(counts_of(records), (Counts{{"学校A", 0, 0}, {"学校B", 0, 0}}));
  EXPECT_TRUE(summarize_by_source(records).empty());
  EXPECT_TRUE(summarize_by_school({}, basis_on(ARTICLE_DAY)).empty());
}

// A school's row as its reminder columns show it.
struct QuietCase {
  const char* what;
  std::vector<ArticleRecord> records;
  // Schools whose site could not be read, copied into the basis. It changes the reminder only when
  // the school has no article.
  std::set<std::string> unread;
  long long quiet_days;
  std::string newest_date;
  // Empty when no article carries a date, which differs from 0, meaning published today.
  std::optional<long long> days_since;
  std::string reminder;
  // True only for a dated school past the threshold. The rows for missing articles or sites carry
  // a reminder but stay false.
  bool quiet;
};

// The records share one school name, so several of them in a case collapse into a single row.
ArticleRecord published(const std::string& date) {
  ArticleRecord record = article("学校", "a.edu.cn", "标题一二三四", "5");
  record.publish_time = date;
  return record;
}

TEST(Summaries, RemindersSayWhoHasNotPublishedAndWhyNothingWasFound) {
  // 2024 is a leap year: 15 days to February 29, then 5 more to March 5.
  const std::string twenty_days_ago = "2024-02-14";  // 2024-03-05 minus 20 days
  // The cases pin the boundaries and the precedence. February 20 is exactly 14 days before the
  // article day, and 14 is not over 14, so there is no reminder; the 20-day case is over both 14
  // and 7, and its text names the threshold in use. Without an article the reminder depends on the
  // reason: no site found, site unread, or nothing found on it. A dated article outranks an unread
  // second site.
  const QuietCase cases[] = {
      {"published today", {published("2024-03-05 09:30")}, {}, 14, "2024-03-05", 0, "", false},
      {"the newest of several counts",
       {published("2024-02-01"), published("2024-03-01"), published("2024-02-20")},
       {},
       14,
       "2024-03-01",
       4,
       "",
       false},
      {"20 days ago",
       {published(twenty_days_ago)},
       {},
       14,
       twenty_days_ago,
       20,
       "超过 14 天未发布",
       true},
      {"exactly the threshold is not over it",
       {published("2024-02-20")},
       {},
       14,
       "2024-02-20",
       14,
       "",
       false},
      {"a lower threshold",
       {published(twenty_days_ago)},
       {},
       7,
       twenty_days_ago,
       20,
       "超过 7 天未发布",
       true},
      {"an undated article", {published("")}, {}, 14, "", std::nullopt, "", false},
      {"no article row",
       {source_placeholder("学校", "https://a.edu.cn")},
       {},
       14,
       "",
       std::nullopt,
       "未找到文章",
       false},
      {"the site could not be read",
       {source_placeholder("学校", "https://a.edu.cn")},
       {"学校"},
       14,
       "",
       std::nullopt,
       std::string(REMINDER_UNREAD_SITE),
       false},
      {"no site found",
       {make_entry_placeholder("学校")},
       {},
       14,
       "",
       std::nullopt,
       std::string(REMINDER_NO_SOURCE),
       false},
      {"articles beat an unread second site",
       {published(twenty_days_ago), source_placeholder("学校", "https://b.edu.cn")},
       {"学校"},
       14,
       twenty_days_ago,
       20,
       "超过 14 天未发布",
       true},
  };
  for (const QuietCase& c : cases) {
    SummaryBasis basis = basis_on(ARTICLE_DAY, c.quiet_days);
    basis.unread_schools = c.unread;
    const std::vector<SchoolSummaryRow> rows = summarize_by_school(c.records, basis);
    // Stops the test here on a wrong count, since the checks below index the first row.
    ASSERT_EQ(rows.size(), 1u) << c.what;
    EXPECT_EQ(rows[0].newest_date, c.newest_date) << c.what;
    EXPECT_EQ(rows[0].days_since, c.days_since) << c.what;
    EXPECT_EQ(rows[0].reminder, c.reminder) << c.what;
    EXPECT_EQ(rows[0].quiet, c.quiet) << c.what;
  }
}

TEST(Summaries, TheBuilderFedRowByRowAgreesWithTheWholeSummary) {
  const std::vector<ArticleRecord> records = {
      article("学校A", "a.edu.cn", "一", "3"), source_placeholder("学校B", "https://b.edu.cn"),
      published("2024-01-01"), article("学校A", "a.edu.cn", "二", "")};
  // Thirty days after the article day, so the schools with dated articles are past the 14-day
  // threshold and the comparison covers filled reminder columns as well as counts.
  const SummaryBasis basis = basis_on(ARTICLE_DAY + days(30));
  SchoolSummaryBuilder builder;
  for (const ArticleRecord& record : records) builder.add(record);
  EXPECT_EQ(builder.rows(basis), summarize_by_school(records, basis));
  // Asking again gives the rows once more, so rows() does not use up what was added. The three are
  // 学校A, 学校B and the 学校 that published() uses.
  ASSERT_EQ(builder.rows(basis).size(), 3u);
  // After clear() the builder must act as new, with no school left over from the earlier records.
  builder.clear();
  EXPECT_TRUE(builder.rows(basis).empty());
}

TEST(Summaries, BlankViewCountsCountAsArticlesButNotAsViews) {
  const std::vector<ArticleRecord> records = {
      article("学校A", "a.edu.cn", "标题一二三四", "0012"),
      article("学校A", "a.edu.cn", "标题一二三四", ""),
      article("学校A", "a.edu.cn", "标题一二三四", "   "),
      article("学校A", "a.edu.cn", "标题一二三四", "\u3000\t"),
      article("学校A", "a.edu.cn", "标题一二三四", " 7 "),
      source_placeholder("学校A", "https://a.edu.cn"),
  };
  // Five articles, of which only "0012" and " 7 " have a count. Empty text, plain spaces, and an
  // ideographic space with a tab are all blank, and the placeholder is not an article.
  EXPECT_EQ(counts_of(records), (Counts{{"学校A", 5, 2}}));
  EXPECT_EQ(summarize_by_source(records),
            (std::vector<SourceSummaryRow>{{"学校A", "a.edu.cn", 5, 2}}));
}

TEST(Summaries, GroupsAreInCodePointOrderWithPrefixesFirst) {
  // Insertion order differs from code-point order; "学" U+5B66 < "校" U+6821 < "𠀀" U+20000,
  // and "ab" comes before "ab.c" and "b".
  const std::vector<ArticleRecord> records = {
      article("𠀀大学", "z.cn", "标题一二三四", "1"),
      article("校B", "b.edu.cn", "标题一二三四", ""),
      article("学校", "b", "标题一二三四", "2"),
      article("学校", "ab.c", "标题一二三四", "3"),
      article("学校", "ab", "标题一二三四", ""),
      article("", "", "标题一二三四", "4"),
      article("学校", "ab", "标题一二三四", "5"),
      article("Zeta", "x.cn", "标题一二三四", ""),
  };
  // 学校 sums its domains b, ab.c and ab: four articles, three with a count. The empty school name
  // is a group of its own and sorts first.
  EXPECT_EQ(counts_of(records),
            (Counts{{"", 1, 1}, {"Zeta", 1, 0}, {"学校", 4, 3}, {"校B", 1, 0}, {"𠀀大学", 1, 1}}));
  // The domain orders the rows within one school, and the two "ab" records merge into one row with
  // 2 articles and 1 count.
  EXPECT_EQ(summarize_by_source(records),
            (std::vector<SourceSummaryRow>{{"", "", 1, 1},
                                           {"Zeta", "x.cn", 1, 0},
                                           {"学校", "ab", 2, 1},
                                           {"学校", "ab.c", 1, 1},
                                           {"学校", "b", 1, 1},
                                           {"校B", "b.edu.cn", 1, 0},
                                           {"𠀀大学", "z.cn", 1, 1}}));
}

TEST(Summaries, OneSchoolOnTwoDomainsGivesOneSchoolRowAndTwoSourceRows) {
  const std::vector<ArticleRecord> records = {
      article("学校A", "www.a.edu.cn", "标题一二三四", "1"),
      article("学校A", "news.a.edu.cn", "标题一二三四", "2"),
  };
  EXPECT_EQ(counts_of(records).size(), 1u);
  const auto sources = summarize_by_source(records);
  ASSERT_EQ(sources.size(), 2u);
  // Input order was www then news, so finding news first shows that the rows are sorted by domain.
  EXPECT_EQ(sources[0].source_domain, "news.a.edu.cn");
  EXPECT_EQ(sources[1].source_domain, "www.a.edu.cn");
}

}  // namespace
}  // namespace quorvane
