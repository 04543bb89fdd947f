/*
 * Writes the result files of a run, as one workbook or as up to three CSV files. The other
 * overloads all end in the one that takes OutputExtras. It prepares the folder, fixes the name
 * parts, and passes each file through replace_file, which hands the writer a temporary path and
 * renames the file when the writer returns. The main file comes first, so if a later CSV file
 * fails, the call throws although the earlier files are already in place.
 */
#include "export/write_output.h"

#include <functional>
#include <stdexcept>

#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "export/chart_tables.h"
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

// Writes one CSV file with `write` through replace_file, naming the file in a failure.
void write_csv_beside(const std::filesystem::path& path, const char* what,
                      const std::function<void(const std::filesystem::path&)>& write) {
  replace_file(path, [&](const std::filesystem::path& temp_path) {
    // The new exception leaves through replace_file, which removes the temporary file and passes
    // it on. A failed rename happens outside this block and already names the final file, so it is
    // not wrapped a second time.
    try {
      write(temp_path);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(std::string("保存") + what + "“" + path_to_utf8(path) + "”失败：" +
                               error.what());
    }
  });
}

}  // namespace

std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format, const OutputExtras& extras) {
#ifndef QUORVANE_WITH_XLSX
  // Refused before the folder is prepared, so this failure creates nothing on disk.
  if (format == OutputFormat::xlsx) {
    throw std::runtime_error("此版本不含 .xlsx 工作簿写入功能，只能导出 CSV 文件。");
  }
#endif
  const std::filesystem::path folder = prepare_output_folder(folder_text);
  // Taken once and used for every name below, so the files of one call carry the same stamp even
  // when writing them takes longer than a second.
  const std::string timestamp = format_timestamp(local_now());
  const std::string extension = format == OutputFormat::xlsx ? ".xlsx" : ".csv";
  const std::string school = school_part(records);
  const std::filesystem::path path =
      folder / path_from_utf8(output_file_name(school, timestamp, extension));

  replace_file(path, [&](const std::filesystem::path& temp_path) {
    try {
#ifdef QUORVANE_WITH_XLSX
      if (format == OutputFormat::xlsx) {
        write_workbook(temp_path, records, extras);
        // Leaves only the callback; replace_file then renames the finished workbook.
        return;
      }
#endif
      write_csv_file(temp_path, records);
    } catch (const std::runtime_error& error) {
      // The writers name the temporary file; the user knows the file by its final name.
      throw std::runtime_error("保存结果文件“" + path_to_utf8(path) + "”失败：" + error.what());
    }
  });
  // The workbook writer was given the extras, so no further files are needed.
  if (format == OutputFormat::xlsx) return path_to_utf8(path);
  // A CSV file holds one table: the changes and the chart data go into files of their own.
  if (extras.changes) {
    write_csv_beside(
        folder / path_from_utf8(output_file_name(school, timestamp, extension, CHANGES_FILE_WORD)),
        "变化文件",
        [&](const std::filesystem::path& temp) { write_change_csv_file(temp, *extras.changes); });
  }
  if (extras.charts) {
    // Built before the file is opened, from the same basis for the school rows and the charts.
    const std::vector<ChartTable> tables =
        chart_tables(records, summarize_by_school(records, extras.basis), extras.basis,
                     extras.look_back_days, extras.views_over_runs);
    write_csv_beside(
        folder /
            path_from_utf8(output_file_name(school, timestamp, extension, CHART_DATA_FILE_WORD)),
        "图表数据文件",
        [&](const std::filesystem::path& temp) { write_chart_csv_file(temp, tables); });
  }
  // The caller gets the path of the main file only, not of the changes or chart data files.
  return path_to_utf8(path);
}

std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format) {
  // The default extras have no changes but leave the charts on, so a CSV export still writes a
  // chart data file beside the results.
  return write_output(records, folder_text, format, OutputExtras{});
}

std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format, const std::vector<ArticleChange>& changes) {
  OutputExtras extras;
  // Sets the optional even for an empty list, so the change table is still written, in CSV form
  // with just its header line.
  extras.changes = changes;
  return write_output(records, folder_text, format, extras);
}

}  // namespace quorvane
