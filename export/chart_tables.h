// The numbers behind the workbook's charts, one table per chart: the categories down the first
// column, one column per series. The workbook lays them out on the sheet "图表数据" and draws
// its charts from those cells; the CSV form writes them as a file of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/views_over_runs.h"
#include "export/summaries.h"

namespace quorvane {

enum class ChartKind {
  school_bars,  // horizontal bars, one per school
  day_columns,  // columns by publication date
  run_lines,    // one line per school across runs
};

struct ChartTable {
  ChartKind kind = ChartKind::school_bars;
  std::string title;
  std::string category_heading;
  std::vector<std::string> categories;
  std::vector<std::string> series_names;
  // values[series][category]; empty where the series has no value (not zero).
  std::vector<std::vector<std::optional<double>>> values;
};

inline constexpr std::string_view CHART_SHEET_NAME = "图表";
inline constexpr std::string_view CHART_DATA_SHEET_NAME = "图表数据";
// The word in the CSV form's file name for the chart data.
inline constexpr std::string_view CHART_DATA_FILE_WORD = "图表数据";
inline const std::vector<std::string> CHART_CSV_HEADERS = {"图表", "分类", "系列", "数值"};

// The tables of a batch, in the order the charts are drawn: articles per school (the numbers of
// `by_school`, most first), total and median view count per school, articles per publication day
// over the `look_back_days` before the basis's today, and, when `over_runs` holds any school,
// total views per run. A table without categories is left out.
std::vector<ChartTable> chart_tables(const std::vector<ArticleRecord>& records,
                                     const std::vector<SchoolSummaryRow>& by_school,
                                     const SummaryBasis& basis, long long look_back_days,
                                     const ViewsOverRuns& over_runs);

// A value as a cell shows it: whole numbers without decimals, others with two.
std::string chart_value_text(double value);

}  // namespace quorvane
