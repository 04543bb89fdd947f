#include "export/xlsx/workbook_writer.h"

#include <xlsxwriter.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/record_columns.h"
#include "engine/platform/utf8_path.h"
#include "export/cell_text.h"
#include "export/change_table.h"
#include "export/summaries.h"
#include "export/temporary_folder.h"

namespace quorvane {
namespace {

// Widths in character units (a Chinese character takes about two), fitted to the headers and
// to typical values; the detail sheet's come with its columns.
constexpr std::array<double, 3> SCHOOL_SUMMARY_WIDTHS = {24, 10, 14};
constexpr std::array<double, 4> SOURCE_SUMMARY_WIDTHS = {24, 28, 10, 14};
constexpr std::array<double, 11> CHANGE_WIDTHS = {24, 12, 48, 12, 48, 20, 10, 12, 12, 12, 12};

class WorkbookFile {
 public:
  explicit WorkbookFile(const std::filesystem::path& path)
      : path_text_(path_to_utf8(path)),
        temp_folder_("quorvane-workbook"),
        temp_text_(path_to_utf8(temp_folder_.path())) {
    lxw_workbook_options options{};
    // Rows go straight to temporary files, so memory does not grow with the row count. They
    // live in a folder of our own: the library's default (tmpfile) is the root of drive C: on
    // Windows, which ordinary users cannot write, and the output folder is the user's.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temp_text_.data();
    workbook_ = workbook_new_opt(path_text_.c_str(), &options);
    if (workbook_ == nullptr) fail("无法创建工作簿");
    bold_ = workbook_add_format(workbook_);
    format_set_bold(bold_);
  }

  ~WorkbookFile() {
    if (workbook_ != nullptr) workbook_close(workbook_);  // frees it; the file is discarded
  }

  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  lxw_worksheet* add_sheet(const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name);
    if (sheet == nullptr) fail(std::string("无法添加工作表“") + name + "”");
    return sheet;
  }

  void write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& value,
                  bool header = false) {
    if (value.empty()) return;  // an empty field is an empty cell
    const char* text = value.c_str();
    if (cell_text_needs_cleaning(value)) {
      scratch_ = workbook_cell_text(value);
      if (scratch_.empty()) return;
      text = scratch_.c_str();
    }
    check(worksheet_write_string(sheet, row, col, text, header ? bold_ : nullptr), row, col);
  }

  void write_count(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, long long value) {
    write_number(sheet, row, col, static_cast<double>(value));
  }

  void write_number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value) {
    check(worksheet_write_number(sheet, row, col, value, nullptr), row, col);
  }

  // Bold frozen header row, an autofilter over the table and fitted column widths.
  template <size_t N>
  void present_table(lxw_worksheet* sheet, lxw_row_t last_row,
                     const std::array<double, N>& widths) {
    for (size_t col = 0; col < N; ++col) {
      const auto c = static_cast<lxw_col_t>(col);
      worksheet_set_column(sheet, c, c, widths[col], nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, last_row, static_cast<lxw_col_t>(N - 1));
  }

  void close() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) fail(std::string("无法写入工作簿：") + lxw_strerror(error));
  }

 private:
  void check(lxw_error error, lxw_row_t row, lxw_col_t col) {
    if (error == LXW_NO_ERROR) return;
    fail("写入第 " + std::to_string(row + 1) + " 行第 " + std::to_string(col + 1) + " 列失败：" +
         lxw_strerror(error));
  }

  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + "（" + path_text_ + "）。请检查文件夹的写入权限与磁盘空间。");
  }

  std::string path_text_;
  TemporaryFolder temp_folder_;  // outlives workbook_close, which runs in the destructor's body
  std::string temp_text_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::string scratch_;
};

void write_detail_sheet(WorkbookFile& book, const std::vector<ArticleRecord>& records) {
  lxw_worksheet* sheet = book.add_sheet("明细");
  std::array<double, RECORD_COLUMNS.size()> widths{};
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
      ++col;
    }
    ++row;
  }
  book.present_table(sheet, row - 1, CHANGE_WIDTHS);
}

}  // namespace

void write_workbook(const std::filesystem::path& path, const std::vector<ArticleRecord>& records,
                    const std::vector<ArticleChange>* changes) {
  // Summaries first: constant-memory mode writes each sheet's rows as they come.
  const std::vector<SchoolSummaryRow> by_school = summarize_by_school(records);
  const std::vector<SourceSummaryRow> by_source = summarize_by_source(records);
  WorkbookFile book(path);
  write_detail_sheet(book, records);
  write_school_summary(book, by_school);
  write_source_summary(book, by_source);
  if (changes != nullptr) write_change_sheet(book, *changes);
  book.close();
}

}  // namespace quorvane
