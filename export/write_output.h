// Writing a run's records to a new timestamped file in the output folder: an .xlsx workbook
// (detail, per-school and per-source summaries), or a CSV file of the detail rows in a build
// without the workbook writer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/article_change.h"
#include "engine/core/records.h"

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

}  // namespace quorvane
