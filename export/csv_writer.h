// The CSV form of the detail table: UTF-8 with a byte-order mark, the common quoting of
// RFC 4180, CR LF after every line, the header line first. No summaries.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/article_change.h"
#include "engine/core/records.h"
#include "export/chart_tables.h"

namespace quorvane {

// Appends one value: bare, or in double quotes with inner quotes doubled when it holds a comma,
// a double quote, CR or LF. Ill-formed UTF-8 is made well-formed first.
void append_csv_field(std::string& line, std::string_view value);

// Writes the header line and one line per record.
void write_csv(std::ostream& out, const std::vector<ArticleRecord>& records);

// Writes the CSV file at `path`, replacing it. Throws std::runtime_error naming the file.
void write_csv_file(const std::filesystem::path& path, const std::vector<ArticleRecord>& records);

// The change table in the same form: its header line, then one line per row.
void write_change_csv(std::ostream& out, const std::vector<ArticleChange>& changes);
void write_change_csv_file(const std::filesystem::path& path,
                           const std::vector<ArticleChange>& changes);

// The chart tables as one long table (CHART_CSV_HEADERS): a line per chart, series and
// category, the value empty where the series has none.
void write_chart_csv(std::ostream& out, const std::vector<ChartTable>& tables);
void write_chart_csv_file(const std::filesystem::path& path, const std::vector<ChartTable>& tables);

}  // namespace quorvane
