// A workbook being written with libxlsxwriter: its sheets, the cells written into them with
// their errors turned into messages a user can act on, and the file closed last.
#pragma once

#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <string>

#include "export/temporary_folder.h"

namespace quorvane {

class WorkbookFile {
 public:
  // Rows go straight to temporary files (constant-memory mode): each sheet is written row by
  // row, top to bottom.
  explicit WorkbookFile(const std::filesystem::path& path);
  ~WorkbookFile();
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  lxw_workbook* workbook() { return workbook_; }
  lxw_worksheet* add_sheet(const char* name);
  // A chart of the given LXW_CHART_ type, to be inserted into a sheet.
  lxw_chart* add_chart(uint8_t type);

  // An empty value leaves the cell empty. A header cell is bold.
  void write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& value,
                  bool header = false);
  void write_count(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, long long value);
  void write_number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value);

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

  // Throws with the file's name when libxlsxwriter reports an error.
  void check(lxw_error error, const std::string& what);
  void close();

 private:
  void check_cell(lxw_error error, lxw_row_t row, lxw_col_t col);
  [[noreturn]] void fail(const std::string& what);

  std::string path_text_;
  TemporaryFolder temp_folder_;  // outlives workbook_close, which runs in the destructor's body
  std::string temp_text_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::string scratch_;
};

}  // namespace quorvane
