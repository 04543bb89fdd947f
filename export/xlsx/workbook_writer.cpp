/*
 * Builds the .xlsx file sheet by sheet through one WorkbookFile, in the order the tabs appear.
 * write_workbook computes both summaries, then passes the book to one writer per sheet; a table's
 * header goes in row 0, its data from row 1 down, and present_table comes last. That top-down
 * order is required, since constant-memory mode cannot go back to an earlier row. A cell that
 * fails to write throws from WorkbookFile and ends the export.
 */
#include "export/xlsx/workbook_writer.h"

#include <array>
#include <string>

#include "engine/core/record_columns.h"
#include "export/change_table.h"
#include "export/chart_tables.h"
#include "export/summaries.h"
#include "export/xlsx/chart_sheets.h"
#include "export/xlsx/workbook_file.h"

namespace quorvane {
namespace {

// Widths in character units (a Chinese character takes about two), fitted to the headers and
// to typical values; the detail sheet's come with its columns.
constexpr std::array<double, 6> SCHOOL_SUMMARY_WIDTHS = {24, 10, 14, 14, 10, 30};
constexpr std::array<double, 4> SOURCE_SUMMARY_WIDTHS = {24, 28, 10, 14};
// The length also sets the filter's reach: present_table ends it at column N - 1, so 11 widths
// cover columns 0 to 10 and must match the cells of change_cells.
constexpr std::array<double, 11> CHANGE_WIDTHS = {24, 12, 48, 12, 48, 20, 10, 12, 12, 12, 12};

void write_detail_sheet(WorkbookFile& book, const std::vector<ArticleRecord>& records) {
  lxw_worksheet* sheet = book.add_sheet("明细");
  std::array<double, RECORD_COLUMNS.size()> widths{};
  // One RECORD_COLUMNS entry gives a column's header, width and member pointer, so the three stay
  // aligned.
  for (size_t col = 0; col < RECORD_COLUMNS.size(); ++col) {
    book.write_text(sheet, 0, static_cast<lxw_col_t>(col), std::string(RECORD_COLUMNS[col].header),
                    true);
    widths[col] = RECORD_COLUMNS[col].sheet_width;
  }
  lxw_row_t row = 1;
  for (const ArticleRecord& record : records) {
    for (size_t col = 0; col < RECORD_COLUMNS.size(); ++col)
      book.write_text(sheet, row, static_cast<lxw_col_t>(col), record.*RECORD_COLUMNS[col].member);
    ++row;
  }
  // row is one past the last written row: three records leave it at 4 and the filter ends at row
  // 3; with none it is 1 and the filter covers the header alone.
  book.present_table(sheet, row - 1, widths);
}

void write_headers(WorkbookFile& book, lxw_worksheet* sheet,
                   const std::vector<std::string>& headers) {
  for (size_t col = 0; col < headers.size(); ++col)
    book.write_text(sheet, 0, static_cast<lxw_col_t>(col), headers[col], true);
}

void write_school_summary(WorkbookFile& book, const std::vector<SchoolSummaryRow>& rows) {
  lxw_worksheet* sheet = book.add_sheet("学校汇总");
  if (rows.empty()) return;  // no header row and no cells
  write_headers(book, sheet, SCHOOL_SUMMARY_HEADERS);
  lxw_row_t row = 1;
  for (const SchoolSummaryRow& summary : rows) {
    book.write_text(sheet, row, 0, summary.school_name);
    book.write_count(sheet, row, 1, summary.article_count);
    book.write_count(sheet, row, 2, summary.with_view_count);
    book.write_text(sheet, row, 3, summary.newest_date);
    // Without a value the cell stays empty, so it cannot be mistaken for a count of 0.
    if (summary.days_since) book.write_count(sheet, row, 4, *summary.days_since);
    book.write_text(sheet, row, 5, summary.reminder);
    ++row;
  }
  book.present_table(sheet, row - 1, SCHOOL_SUMMARY_WIDTHS);
}

void write_source_summary(WorkbookFile& book, const std::vector<SourceSummaryRow>& rows) {
  lxw_worksheet* sheet = book.add_sheet("来源汇总");
  if (rows.empty()) return;
  write_headers(book, sheet, SOURCE_SUMMARY_HEADERS);
  lxw_row_t row = 1;
  for (const SourceSummaryRow& summary : rows) {
    book.write_text(sheet, row, 0, summary.school_name);
    book.write_text(sheet, row, 1, summary.source_domain);
    book.write_count(sheet, row, 2, summary.article_count);
    book.write_count(sheet, row, 3, summary.with_view_count);
    ++row;
  }
  book.present_table(sheet, row - 1, SOURCE_SUMMARY_WIDTHS);
}

void write_change_sheet(WorkbookFile& book, const std::vector<ArticleChange>& changes) {
  lxw_worksheet* sheet = book.add_sheet(std::string(CHANGE_SHEET_NAME).c_str());
  // Unlike the summaries, the headers are written even when there are no changes.
  write_headers(book, sheet, CHANGE_HEADERS);
  lxw_row_t row = 1;
  for (const ArticleChange& change : changes) {
    lxw_col_t col = 0;
    for (const ChangeCell& cell : change_cells(change)) {
      if (cell.number) {
        book.write_number(sheet, row, col, *cell.number);
      } else {
        book.write_text(sheet, row, col, cell.text);
      }
      // Advances past an empty text too, which writes no cell, so later values stay under their
      // headers.
      ++col;
    }
    ++row;
  }
  book.present_table(sheet, row - 1, CHANGE_WIDTHS);
}

}  // namespace

void write_workbook(const std::filesystem::path& path, const std::vector<ArticleRecord>& records,
                    const OutputExtras& extras) {
  // Summaries first: constant-memory mode writes each sheet's rows as they come.
  const std::vector<SchoolSummaryRow> by_school = summarize_by_school(records, extras.basis);
  const std::vector<SourceSummaryRow> by_source = summarize_by_source(records);
  WorkbookFile book(path);
  write_detail_sheet(book, records);
  write_school_summary(book, by_school);
  write_source_summary(book, by_source);
  if (extras.changes) write_change_sheet(book, *extras.changes);
  if (extras.charts) {
    // Reuses by_school, so the charts and the school sheet rest on the same summary.
    write_chart_sheets(book, chart_tables(records, by_school, extras.basis, extras.look_back_days,
                                          extras.views_over_runs));
  }
  // Closing here makes a failed save throw; the destructor would also close the book, but ignores
  // the result.
  book.close();
}

}  // namespace quorvane
