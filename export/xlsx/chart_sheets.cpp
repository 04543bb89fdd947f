#include "export/xlsx/chart_sheets.h"

#include <algorithm>
#include <string>

namespace quorvane {
namespace {

// Pixels: libxlsxwriter's default chart is 480 × 288.
constexpr double CHART_WIDTH = 720;
constexpr double BASE_HEIGHT = 288;
constexpr double HEIGHT_PER_BAR = 18;  // per school of a bar chart, so every name stays legible
constexpr double MAX_HEIGHT = 6000;
constexpr lxw_row_t ROWS_BETWEEN_CHARTS = 2;
constexpr double ROW_HEIGHT_PX = 20;  // a default row

const std::string DATA_SHEET(CHART_DATA_SHEET_NAME);

// Where a table sits on the data sheet: its first column; one empty column between tables.
std::vector<lxw_col_t> first_columns(const std::vector<ChartTable>& tables) {
  std::vector<lxw_col_t> columns;
  lxw_col_t next = 0;
  for (const ChartTable& table : tables) {
    columns.push_back(next);
    next = static_cast<lxw_col_t>(next + 1 + table.series_names.size() + 1);
  }
  return columns;
}

// Constant-memory mode takes each row once, top to bottom: the tables are written across.
void write_data_sheet(WorkbookFile& book, const std::vector<ChartTable>& tables,
                      const std::vector<lxw_col_t>& columns) {
  lxw_worksheet* sheet = book.add_sheet(DATA_SHEET.c_str());
  std::size_t rows = 0;
  for (const ChartTable& table : tables) rows = std::max(rows, table.categories.size());
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const ChartTable& table = tables[t];
    book.write_text(sheet, 0, columns[t], table.category_heading, true);
    for (std::size_t s = 0; s < table.series_names.size(); ++s) {
      book.write_text(sheet, 0, static_cast<lxw_col_t>(columns[t] + 1 + s), table.series_names[s],
                      true);
    }
  }
  for (std::size_t i = 0; i < rows; ++i) {
    const auto row = static_cast<lxw_row_t>(i + 1);
    for (std::size_t t = 0; t < tables.size(); ++t) {
      const ChartTable& table = tables[t];
      if (i >= table.categories.size()) continue;
      book.write_text(sheet, row, columns[t], table.categories[i]);
      for (std::size_t s = 0; s < table.series_names.size(); ++s) {
        // A series without a value keeps an empty cell: the chart shows a gap, not a zero.
        if (const std::optional<double>& value = table.values[s][i]) {
          book.write_number(sheet, row, static_cast<lxw_col_t>(columns[t] + 1 + s), *value);
        }
      }
    }
  }
  for (std::size_t t = 0; t < tables.size(); ++t) {
    worksheet_set_column(sheet, columns[t], columns[t], 24, nullptr);
  }
  worksheet_freeze_panes(sheet, 1, 0);
}

uint8_t chart_type(ChartKind kind) {
  switch (kind) {
    case ChartKind::school_bars:
      return LXW_CHART_BAR;
    case ChartKind::day_columns:
      return LXW_CHART_COLUMN;
    case ChartKind::run_lines:
      return LXW_CHART_LINE;
  }
  return LXW_CHART_COLUMN;
}

double chart_height(const ChartTable& table) {
  if (table.kind != ChartKind::school_bars) return BASE_HEIGHT;
  const double bars = static_cast<double>(table.categories.size() * table.series_names.size());
  return std::clamp(80 + HEIGHT_PER_BAR * bars, BASE_HEIGHT, MAX_HEIGHT);
}

lxw_chart* make_chart(WorkbookFile& book, const ChartTable& table, lxw_col_t first) {
  lxw_chart* chart = book.add_chart(chart_type(table.kind));
  chart_title_set_name(chart, table.title.c_str());
  const auto last_row = static_cast<lxw_row_t>(table.categories.size());
  for (std::size_t s = 0; s < table.series_names.size(); ++s) {
    const auto column = static_cast<lxw_col_t>(first + 1 + s);
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, DATA_SHEET.c_str(), 1, first, last_row, first);
    chart_series_set_values(series, DATA_SHEET.c_str(), 1, column, last_row, column);
    chart_series_set_name_range(series, DATA_SHEET.c_str(), 0, column);
    if (table.kind == ChartKind::run_lines) {
      chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
    }
  }
  if (table.kind == ChartKind::school_bars) {
    // Bars are drawn bottom up: reversed, the first school (the largest) is at the top.
    chart_axis_set_reverse(chart->y_axis);
  }
  if (table.kind == ChartKind::run_lines) chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
  chart_legend_set_position(
      chart, table.series_names.size() > 1 ? LXW_CHART_LEGEND_BOTTOM : LXW_CHART_LEGEND_NONE);
  return chart;
}

}  // namespace

void write_chart_sheets(WorkbookFile& book, const std::vector<ChartTable>& tables) {
  if (tables.empty()) return;
  const std::vector<lxw_col_t> columns = first_columns(tables);
  lxw_worksheet* sheet = book.add_sheet(std::string(CHART_SHEET_NAME).c_str());
  // Printed (or made a PDF of), every chart keeps its whole width on the page.
  worksheet_set_paper(sheet, 9);  // A4
  worksheet_fit_to_pages(sheet, 1, 0);
  lxw_row_t row = 1;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    lxw_chart* chart = make_chart(book, tables[t], columns[t]);
    const double height = chart_height(tables[t]);
    lxw_chart_options options{};
    options.x_offset = 10;
    options.x_scale = CHART_WIDTH / 480;
    options.y_scale = height / BASE_HEIGHT;
    book.check(worksheet_insert_chart_opt(sheet, row, 1, chart, &options),
               "无法在工作表“图表”中插入图表“" + tables[t].title + "”");
    row += static_cast<lxw_row_t>(height / ROW_HEIGHT_PX) + ROWS_BETWEEN_CHARTS;
  }
  write_data_sheet(book, tables, columns);
}

}  // namespace quorvane
