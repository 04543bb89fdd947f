/*
 * Builds the chart tables from a batch's records, its per-school summary and the totals of earlier
 * runs. One helper makes each table, and chart_tables puts them in drawing order and drops those
 * without categories. In each table the value lists run parallel to the series names, and each
 * list runs parallel to the categories, so a helper has to push to them in step. A missing figure
 * stays an empty optional all the way through, so that it is not drawn as zero.
 */
#include "export/chart_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/local_clock.h"
#include "engine/core/whole_number.h"

namespace quorvane {
namespace {

// A day axis longer than ten years would only be a mistyped setting.
constexpr long long MAX_CHART_DAYS = 3660;

// Zero-padded, as in "2024-03-05", because articles_per_day looks this text up among the first ten
// characters of publish times.
std::string ymd_text(std::chrono::local_days day) {
  const std::chrono::year_month_day ymd{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

ChartTable articles_per_school(const std::vector<SchoolSummaryRow>& by_school) {
  // Sorting pointers leaves the caller's summary in its own order and copies no rows; they point
  // into by_school, which must outlive this call.
  std::vector<const SchoolSummaryRow*> order;
  for (const SchoolSummaryRow& row : by_school) order.push_back(&row);
  // Stable: schools with the same count keep the summary's name order.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return a->article_count > b->article_count;
  });
  ChartTable table{ChartKind::school_bars, "各校文章数", "学校名称", {}, {"文章数"}, {{}}};
  for (const SchoolSummaryRow* row : order) {
    table.categories.push_back(row->school_name);
    table.values[0].push_back(static_cast<double>(row->article_count));
  }
  return table;
}

// Takes its own copy because nth_element reorders it. For {7, 1, 5, 3} middle is 2, so upper is 5,
// the largest value before it is 3, and the median is 4.
std::optional<double> median_of(std::vector<long long> counts) {
  if (counts.empty()) return std::nullopt;
  const std::size_t middle = counts.size() / 2;
  std::nth_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(middle),
                   counts.end());
  const double upper = static_cast<double>(counts[middle]);
  if (counts.size() % 2 == 1) return upper;
  // After nth_element nothing before middle exceeds it, so the largest of that front part is the
  // lower middle value, without a full sort. Both are doubles before they are added, so the sum
  // cannot overflow an integer.
  const double lower = static_cast<double>(
      *std::max_element(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(middle)));
  return (lower + upper) / 2;
}

ChartTable views_per_school(const std::vector<ArticleRecord>& records) {
  std::map<std::string, std::vector<long long>> counts;  // schools with articles
  for (const ArticleRecord& record : records) {
    if (record.article_title.empty()) continue;
    // Looked up before the count is parsed, so a school whose articles show no readable count
    // still gets its category, with empty values.
    std::vector<long long>& school = counts[record.school_name];
    if (const std::optional<long long> views = parse_whole_number(record.view_count)) {
      school.push_back(*views);
    }
  }
  struct Figures {
    std::string school;
    std::optional<double> total;
    std::optional<double> median;
  };
  std::vector<Figures> figures;
  for (auto& [school, views] : counts) {
    Figures& f = figures.emplace_back();
    f.school = school;
    if (!views.empty()) {
      long long total = 0;
      for (const long long v : views) total += v;
      f.total = static_cast<double>(total);
    }
    // The move gives up the list, so the total has to be summed first.
    f.median = median_of(std::move(views));
  }
  // Schools without counts go last: they show no bar, not a bar of zero.
  std::stable_sort(figures.begin(), figures.end(), [](const Figures& a, const Figures& b) {
    // -1 puts a school without counts behind one whose total is 0. Equal totals keep the map's
    // order by name.
    return a.total.value_or(-1) > b.total.value_or(-1);
  });
  ChartTable table{ChartKind::school_bars,
                   "各校浏览数（合计与中位数）",
                   "学校名称",
                   {},
                   {"浏览数合计", "浏览数中位数"},
                   {{}, {}}};
  for (const Figures& f : figures) {
    table.categories.push_back(f.school);
    table.values[0].push_back(f.total);
    table.values[1].push_back(f.median);
  }
  return table;
}

ChartTable articles_per_day(const std::vector<ArticleRecord>& records, const SummaryBasis& basis,
                            long long look_back_days) {
  // A negative setting becomes 0 and charts today alone.
  const long long days = std::clamp<long long>(look_back_days, 0, MAX_CHART_DAYS);
  // Both ends are charted: looking back 7 days gives 8 categories.
  const std::chrono::local_days first = basis.today - std::chrono::days(days);
  std::map<std::string, long long> per_day;
  for (const ArticleRecord& record : records) {
    // Anything shorter than ten characters cannot hold a full date. "2024-03-05 08:30" is counted
    // under "2024-03-05".
    if (record.article_title.empty() || record.publish_time.size() < 10) continue;
    // Days outside the charted range are counted too, but the loop below never looks them up.
    ++per_day[record.publish_time.substr(0, 10)];
  }
  ChartTable table{ChartKind::day_columns, "每日发布文章数", "发布日期", {}, {"文章数"}, {{}}};
  // Walks the calendar rather than the map, so a day without articles gets a 0 column and the axis
  // has no gaps.
  for (std::chrono::local_days day = first; day <= basis.today; day += std::chrono::days(1)) {
    std::string text = ymd_text(day);
    const auto found = per_day.find(text);
    table.values[0].push_back(static_cast<double>(found == per_day.end() ? 0 : found->second));
    table.categories.push_back(std::move(text));
  }
  return table;
}

ChartTable views_over_time(const ViewsOverRuns& over_runs) {
  ChartTable table{
      ChartKind::run_lines, "各校浏览数合计（历次采集）", "采集时间", over_runs.run_times, {}, {}};
  // Each school's totals must match run_times in number and order, since values are read by
  // category index.
  for (const SchoolViewsOverRuns& school : over_runs.schools) {
    table.series_names.push_back(school.school);
    std::vector<std::optional<double>>& line = table.values.emplace_back();
    for (const std::optional<long long>& total : school.totals) {
      line.push_back(total ? std::optional<double>(static_cast<double>(*total)) : std::nullopt);
    }
  }
  return table;
}

}  // namespace

std::vector<ChartTable> chart_tables(const std::vector<ArticleRecord>& records,
                                     const std::vector<SchoolSummaryRow>& by_school,
                                     const SummaryBasis& basis, long long look_back_days,
                                     const ViewsOverRuns& over_runs) {
  std::vector<ChartTable> tables = {articles_per_school(by_school), views_per_school(records),
                                    articles_per_day(records, basis, look_back_days)};
  if (!over_runs.empty()) tables.push_back(views_over_time(over_runs));
  // Without any school or article the first two tables go; the daily one always has at least
  // today.
  std::erase_if(tables, [](const ChartTable& table) { return table.categories.empty(); });
  return tables;
}

std::string chart_value_text(double value) {
  char text[48];
  // A total of 120 gives "120", a median of 3.5 gives "3.50".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
  }
  return text;
}

}  // namespace quorvane
