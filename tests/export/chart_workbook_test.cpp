// The workbook's charts as a spreadsheet program sees them (read back with openpyxl): native
// charts on "图表" whose series read cells holding the batch's own numbers, and the same numbers
// in the CSV form's chart data file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/utf8_path.h"
#include "export/write_output.h"
#include "export_test_support.h"
#include "workbook_dump.h"

namespace quorvane {
namespace {

using testing::article;
using testing::dump_charts;
using testing::dump_workbook;
using testing::DumpedChart;
using testing::DumpedSeries;
using testing::DumpedSheet;
using ::testing::ElementsAre;
using testing::referenced_values;

// Fixed so that the days chart has known ends: extras_with_history() passes it as basis.today, and
// the newest article in batch() is dated the same day.
const std::chrono::local_days TODAY{std::chrono::year{2024} / 3 / 10};

// article() gives each record the same publish date, so this overwrites it. The title strings
// school, date and views together, which keeps the titles in batch() distinct. Empty views pass
// through to article(), which then sets the status and note for an article without a count.
ArticleRecord dated(const std::string& school, const std::string& date, const std::string& views) {
  ArticleRecord record = article(school, "x.edu.cn", school + date + views, views);
  record.publish_time = date;
  return record;
}

// Four schools: A three articles (views 10, 30, 20), B one (no count), C two (4, 6), D none.
std::vector<ArticleRecord> batch() {
  return {dated("学校B", "2024-03-08", ""),
          dated("学校A", "2024-03-10", "10"),
          dated("学校A", "2024-03-08", "30"),
          dated("学校C", "2024-02-01", "4"),
          dated("学校A", "2024-03-01", "20"),
          dated("学校C", "2024-03-08", "6"),
          testing::source_placeholder("学校D", "https://d.edu.cn")};
}

// The look-back of 10 days from 2024-03-10 starts on 2024-02-29. Each school's list in
// views_over_runs holds one entry per run time, in the same order, with nullopt for a run without
// a total. The last entries agree with batch(): 10+30+20 = 60 for 学校A and 4+6 = 10 for 学校C.
OutputExtras extras_with_history() {
  OutputExtras extras;
  extras.basis.today = TODAY;
  extras.look_back_days = 10;
  extras.views_over_runs.run_times = {"2024-03-01 08:00:00", "2024-03-10 08:00:00"};
  extras.views_over_runs.schools = {{"学校A", {{20}, {60}}}, {"学校C", {std::nullopt, {10}}}};
  return extras;
}

#ifdef QUORVANE_WITH_XLSX

// Returns a reference into `sheets`, so the vector must outlive it and stay unchanged. A missing
// sheet throws, which fails the test with the sheet's name instead of handing back an empty one.
const testing::DumpedSheet& sheet_named(const std::vector<testing::DumpedSheet>& sheets,
                                        const std::string& name) {
  for (const testing::DumpedSheet& sheet : sheets) {
    if (sheet.name == name) return sheet;
  }
  throw std::runtime_error("no sheet " + name);
}

// A series as pairs of its category and value.
std::vector<std::pair<std::string, std::string>> series_points(
    const std::vector<testing::DumpedSheet>& sheets, const testing::DumpedSeries& series) {
  const std::vector<std::string> categories = referenced_values(sheets, series.category_ref);
  const std::vector<std::string> values = referenced_values(sheets, series.value_ref);
  // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that returns
  // void. The loop below therefore stops at the shorter list, so unequal ranges are reported
  // without reading past an end.
  EXPECT_EQ(categories.size(), values.size()) << series.value_ref;
  std::vector<std::pair<std::string, std::string>> points;
  for (std::size_t i = 0; i < categories.size() && i < values.size(); ++i) {
    points.emplace_back(categories[i], values[i]);
  }
  return points;
}

// A name reference must resolve to exactly one cell. Anything else gives "", which then differs
// from the name the test expects.
std::string series_name(const std::vector<testing::DumpedSheet>& sheets,
                        const testing::DumpedSeries& series) {
  const std::vector<std::string> name = referenced_values(sheets, series.name_ref);
  return name.size() == 1 ? name[0] : "";
}

// write() may run more than once in a test: each call replaces path_, sheets_ and charts_, so
// references taken from an earlier dump must not be used after it.
class ChartWorkbook : public ::testing::Test {
 protected:
  void write(const OutputExtras& extras) {
    path_ = path_from_utf8(
        write_output(batch(), path_to_utf8(scratch_.path()), OutputFormat::xlsx, extras));
    sheets_ = dump_workbook(path_);
    charts_ = dump_charts(path_);
  }

  testing::ScratchFolder scratch_;
  std::filesystem::path path_;
  std::vector<DumpedSheet> sheets_;
  std::vector<DumpedChart> charts_;
};

TEST_F(ChartWorkbook, TheChartsReadCellsThatHoldTheSummarysNumbers) {
  write(extras_with_history());
  std::vector<std::string> names;
  for (const DumpedSheet& sheet : sheets_) names.push_back(sheet.name);
  EXPECT_THAT(names, ElementsAre("明细", "学校汇总", "来源汇总", "图表", "图表数据"));

  // Fatal on a wrong count, because charts_[0] to charts_[3] are indexed below. The positions also
  // pin the order of the charts.
  ASSERT_EQ(charts_.size(), 4u);
  for (const DumpedChart& chart : charts_) EXPECT_EQ(chart.sheet, "图表") << chart.title;

  // Articles per school: horizontal bars, most first, each value 学校汇总's 文章数.
  const DumpedChart& articles = charts_[0];
  EXPECT_EQ(articles.kind, "BarChart");
  EXPECT_EQ(articles.direction, "bar");
  EXPECT_EQ(articles.title, "各校文章数");
  ASSERT_EQ(articles.series.size(), 1u);
  std::map<std::string, std::string> summary;
  const DumpedSheet& by_school = sheet_named(sheets_, "学校汇总");
  // Rows and columns count from 1 and row 1 holds the headers, so the data starts at row 2, with
  // the school in column 1 and its article count in column 2.
  for (int row = 2; row <= by_school.max_row; ++row) {
    summary[by_school.cells.at({row, 1}).value] = by_school.cells.at({row, 2}).value;
  }
  // A map folds repeated names into one, so the size shows that the four schools have a row each,
  // 学校D with no articles included.
  EXPECT_EQ(summary.size(), 4u);
  const auto points = series_points(sheets_, articles.series[0]);
  // Compared as maps first, since the summary sheet may list the schools in another order than the
  // chart. The ordered check that follows covers the chart's own sorting.
  const std::map<std::string, std::string> charted(points.begin(), points.end());
  EXPECT_EQ(charted, summary);
  EXPECT_THAT(points, ElementsAre(std::pair<std::string, std::string>{"学校A", "3"},
                                  std::pair<std::string, std::string>{"学校C", "2"},
                                  std::pair<std::string, std::string>{"学校B", "1"},
                                  std::pair<std::string, std::string>{"学校D", "0"}));

  // Total and median views: a school without counts has empty cells, not zeros.
  const DumpedChart& views = charts_[1];
  EXPECT_EQ(views.direction, "bar");
  ASSERT_EQ(views.series.size(), 2u);
  EXPECT_EQ(series_name(sheets_, views.series[0]), "浏览数合计");
  EXPECT_EQ(series_name(sheets_, views.series[1]), "浏览数中位数");
  using Points = std::vector<std::pair<std::string, std::string>>;
  // 学校D has no articles and is left out of this chart, while 学校B has an article without a count
  // and stays with an empty value.
  EXPECT_EQ(series_points(sheets_, views.series[0]),
            (Points{{"学校A", "60"}, {"学校C", "10"}, {"学校B", ""}}));
  // The median of 10, 20 and 30 is 20. For the two values 4 and 6 it is their mean, 5.
  EXPECT_EQ(series_points(sheets_, views.series[1]),
            (Points{{"学校A", "20"}, {"学校C", "5"}, {"学校B", ""}}));

  // Articles per publication day over the ten days before today; February's is outside.
  const DumpedChart& per_day = charts_[2];
  EXPECT_EQ(per_day.kind, "BarChart");
  EXPECT_EQ(per_day.direction, "col");
  const auto days = series_points(sheets_, per_day.series.at(0));
  // Both ends count: ten days back plus today make 11 points, and 2024 is a leap year, so index 0
  // is 02-29, index 1 is 03-01 and index 10 is 03-10.
  ASSERT_EQ(days.size(), 11u);
  EXPECT_EQ(days.front(), (std::pair<std::string, std::string>{"2024-02-29", "0"}));
  EXPECT_EQ(days[1], (std::pair<std::string, std::string>{"2024-03-01", "1"}));
  // One article each from schools A, B and C. 学校B's counts here although it has no view count.
  EXPECT_EQ(days[8], (std::pair<std::string, std::string>{"2024-03-08", "3"}));
  EXPECT_EQ(days.back(), (std::pair<std::string, std::string>{"2024-03-10", "1"}));

  // Views per run: one line per school, named in the legend by its cell.
  const DumpedChart& over_runs = charts_[3];
  EXPECT_EQ(over_runs.kind, "LineChart");
  ASSERT_EQ(over_runs.series.size(), 2u);
  EXPECT_EQ(series_name(sheets_, over_runs.series[0]), "学校A");
  EXPECT_EQ(series_name(sheets_, over_runs.series[1]), "学校C");
  EXPECT_EQ(series_points(sheets_, over_runs.series[0]),
            (Points{{"2024-03-01 08:00:00", "20"}, {"2024-03-10 08:00:00", "60"}}));
  // The nullopt of the first run must come out as an empty cell. A zero would draw a rise from 0
  // to 10 that was never measured.
  EXPECT_EQ(series_points(sheets_, over_runs.series[1]),
            (Points{{"2024-03-01 08:00:00", ""}, {"2024-03-10 08:00:00", "10"}}));
}

TEST_F(ChartWorkbook, WithoutEarlierRunsThereIsNoLineAndWithoutChartsNoChartSheets) {
  OutputExtras extras = extras_with_history();
  // Only the run history is cleared; the look-back and today stay, so the other three charts must
  // still appear.
  extras.views_over_runs = {};
  write(extras);
  ASSERT_EQ(charts_.size(), 3u);
  EXPECT_NE(charts_.back().kind, "LineChart");

  // The same extras are written again with charts switched off. Both "图表" and "图表数据" must go,
  // leaving the three table sheets.
  extras.charts = false;
  write(extras);
  EXPECT_TRUE(charts_.empty());
  std::vector<std::string> names;
  for (const DumpedSheet& sheet : sheets_) names.push_back(sheet.name);
  EXPECT_THAT(names, ElementsAre("明细", "学校汇总", "来源汇总"));
}

#endif  // QUORVANE_WITH_XLSX

// Stands outside the QUORVANE_WITH_XLSX block, so the chart numbers are checked in builds without
// workbook support too.
TEST(ChartData, TheCsvFormWritesTheChartDataAsAFileOfItsOwn) {
  testing::ScratchFolder scratch;
  const std::string path =
      write_output(batch(), path_to_utf8(scratch.path()), OutputFormat::csv, extras_with_history());
  const std::vector<std::string> files = scratch.entries();
  ASSERT_EQ(files.size(), 2u);
  const std::string results = path_to_utf8(path_from_utf8(path).filename());
  // entries() sorts by name, so which file comes first depends on the names. The chart file is the
  // one that isn't the path write_output() returned.
  const std::string chart_file = files[0] == results ? files[1] : files[0];
  EXPECT_THAT(chart_file, ::testing::HasSubstr("_图表数据_"));
  const std::string text = testing::read_file_bytes(scratch.path() / path_from_utf8(chart_file));
  EXPECT_THAT(text, ::testing::StartsWith("\xEF\xBB\xBF图表,分类,系列,数值\r\n"));
  // Each row is chart title, category, series, value. 学校B's missing total leaves nothing after the
  // last comma, and in the runs chart the run time is the category and the school is the series.
  // Including the \r\n makes each match reach the end of its row, so a value 3 can't match 30.
  for (const char* line : {"各校文章数,学校A,文章数,3\r\n", "各校文章数,学校D,文章数,0\r\n",
                           "各校浏览数（合计与中位数）,学校B,浏览数合计,\r\n",
                           "各校浏览数（合计与中位数）,学校C,浏览数中位数,5\r\n",
                           "每日发布文章数,2024-03-08,文章数,3\r\n",
                           "各校浏览数合计（历次采集）,2024-03-10 08:00:00,学校A,60\r\n"}) {
    EXPECT_THAT(text, ::testing::HasSubstr(line));
  }
}

}  // namespace
}  // namespace quorvane
