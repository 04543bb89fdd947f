#include "export/write_output.h"

#include <stdexcept>

#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "export/csv_writer.h"
#include "export/output_location.h"
#include "export/replace_file.h"
#ifdef QUORVANE_WITH_XLSX
#include "export/xlsx/workbook_writer.h"
#endif

namespace quorvane {

OutputFormat default_output_format() {
#ifdef QUORVANE_WITH_XLSX
  return OutputFormat::xlsx;
#else
  return OutputFormat::csv;
#endif
}

std::string write_output(const std::vector<ArticleRecord>& records,
                         const std::string& folder_text) {
  return write_output(records, folder_text, default_output_format());
}

namespace {

std::string write_output_file(const std::vector<ArticleRecord>& records,
                              const std::string& folder_text, OutputFormat format,
                              const std::vector<ArticleChange>* changes) {
#ifndef QUORVANE_WITH_XLSX
  if (format == OutputFormat::xlsx) {
    throw std::runtime_error("此版本不含 .xlsx 工作簿写入功能，只能导出 CSV 文件。");
  }
#endif
  const std::filesystem::path folder = prepare_output_folder(folder_text);
  const std::string timestamp = format_timestamp(local_now());
  const std::string extension = format == OutputFormat::xlsx ? ".xlsx" : ".csv";
  const std::filesystem::path path =
      folder / path_from_utf8(output_file_name(school_part(records), timestamp, extension));

  replace_file(path, [&](const std::filesystem::path& temp_path) {
    try {
#ifdef QUORVANE_WITH_XLSX
      if (format == OutputFormat::xlsx) {
        write_workbook(temp_path, records, changes);
        return;
      }
#endif
      write_csv_file(temp_path, records);
    } catch (const std::runtime_error& error) {
      // The writers name the temporary file; the user knows the file by its final name.
      throw std::runtime_error("保存结果文件“" + path_to_utf8(path) + "”失败：" + error.what());
    }
  });
  if (format == OutputFormat::csv && changes != nullptr) {
    // A CSV file holds one table: the changes go into a file of their own beside the results.
    const std::filesystem::path changes_path =
        folder / path_from_utf8(output_file_name(school_part(records), timestamp, extension,
                                                 CHANGES_FILE_WORD));
    replace_file(changes_path, [&](const std::filesystem::path& temp_path) {
      try {
        write_change_csv_file(temp_path, *changes);
      } catch (const std::runtime_error& error) {
        throw std::runtime_error("保存变化文件“" + path_to_utf8(changes_path) + "”失败：" +
                                 error.what());
      }
    });
  }
  return path_to_utf8(path);
}

}  // namespace

std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format) {
  return write_output_file(records, folder_text, format, nullptr);
}

std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format, const std::vector<ArticleChange>& changes) {
  return write_output_file(records, folder_text, format, &changes);
}

}  // namespace quorvane
