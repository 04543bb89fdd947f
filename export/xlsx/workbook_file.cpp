#include "export/xlsx/workbook_file.h"

#include <stdexcept>

#include "engine/platform/utf8_path.h"
#include "export/cell_text.h"

namespace quorvane {

WorkbookFile::WorkbookFile(const std::filesystem::path& path)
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

WorkbookFile::~WorkbookFile() {
  if (workbook_ != nullptr) workbook_close(workbook_);  // frees it; the file is discarded
}

lxw_worksheet* WorkbookFile::add_sheet(const char* name) {
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name);
  if (sheet == nullptr) fail(std::string("无法添加工作表“") + name + "”");
  return sheet;
}

lxw_chart* WorkbookFile::add_chart(uint8_t type) {
  lxw_chart* chart = workbook_add_chart(workbook_, type);
  if (chart == nullptr) fail("无法添加图表");
  return chart;
}

void WorkbookFile::write_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                              const std::string& value, bool header) {
  if (value.empty()) return;  // an empty field is an empty cell
  const char* text = value.c_str();
  if (cell_text_needs_cleaning(value)) {
    scratch_ = workbook_cell_text(value);
    if (scratch_.empty()) return;
    text = scratch_.c_str();
  }
  check_cell(worksheet_write_string(sheet, row, col, text, header ? bold_ : nullptr), row, col);
}

void WorkbookFile::write_count(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                               long long value) {
  write_number(sheet, row, col, static_cast<double>(value));
}

void WorkbookFile::write_number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value) {
  check_cell(worksheet_write_number(sheet, row, col, value, nullptr), row, col);
}

void WorkbookFile::check(lxw_error error, const std::string& what) {
  if (error != LXW_NO_ERROR) fail(what + "：" + lxw_strerror(error));
}

void WorkbookFile::close() {
  lxw_workbook* workbook = workbook_;
  workbook_ = nullptr;
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR) fail(std::string("无法写入工作簿：") + lxw_strerror(error));
}

void WorkbookFile::check_cell(lxw_error error, lxw_row_t row, lxw_col_t col) {
  if (error == LXW_NO_ERROR) return;
  fail("写入第 " + std::to_string(row + 1) + " 行第 " + std::to_string(col + 1) + " 列失败：" +
       lxw_strerror(error));
}

void WorkbookFile::fail(const std::string& what) {
  throw std::runtime_error(what + "（" + path_text_ + "）。请检查文件夹的写入权限与磁盘空间。");
}

}  // namespace quorvane
