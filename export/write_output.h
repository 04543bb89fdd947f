// Writing a run's records to a new timestamped file in the output folder: an .xlsx workbook
// (detail, per-school and per-source summaries), or a CSV file of the detail rows in a build
// without the workbook writer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/article_change.h"
#include "engine/core/records.h"
#include "export/output_extras.h"

namespace quorvane {

// Writes the file into the folder that prepare_output_folder makes of `folder_text`, named by
// output_file_name (see output_location.h), and returns its path. Throws std::runtime_error with a
// readable message on any failure (folder cannot be made, file cannot be written).
std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text);

// The two file forms. A build without the workbook writer has only the CSV form.
enum class OutputFormat { xlsx, csv };

// The form write_output uses: xlsx when this build has the workbook writer, else csv.
OutputFormat default_output_format();

// write_output in a chosen form (the headless command can ask for CSV). Asking for xlsx in a
// build without the workbook writer throws std::runtime_error.
std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format);

// write_output with the run's changes since earlier runs: the workbook's fourth sheet
// "较上次变化", or in the CSV form a second file "{school_part}_较上次变化_{timestamp}.csv" next to
// the first, with the same time stamp. Returns the path of the results file.
std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format, const std::vector<ArticleChange>& changes);

// write_output with everything a file can hold besides the records (output_extras.h). The CSV
// form writes the chart data into a file of its own, "{school_part}_图表数据_{timestamp}.csv":
// charts need the workbook (CHARTS_NEED_WORKBOOK).
std::string write_output(const std::vector<ArticleRecord>& records, const std::string& folder_text,
                         OutputFormat format, const OutputExtras& extras);

// What the CSV form says of its charts, for whoever reports the written file.
inline constexpr std::string_view CHARTS_NEED_WORKBOOK =
    "图表需要 .xlsx 工作簿：CSV 形式只写出图表数据文件（{学校}_图表数据_{时间}.csv）。";

}  // namespace quorvane
