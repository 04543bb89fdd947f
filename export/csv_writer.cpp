/*
 * Writes article records, the change table and the chart data as CSV. Each output starts with a
 * byte-order mark and a header line, and each field passes through append_csv_field, which mends
 * ill-formed UTF-8 and quotes where needed. The stream functions only produce bytes and do not
 * look at the stream's state; the file functions run them inside write_csv_file_with, which opens
 * the file, closes it and throws if either step or the writing failed.
 */
#include "export/csv_writer.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "engine/core/record_columns.h"
#include "engine/platform/utf8_path.h"
#include "export/change_table.h"
#include "export/well_formed_utf8.h"

namespace quorvane {
namespace {

// The UTF-8 mark tells spreadsheet programs the encoding; without it many would read the Chinese
// text in a local code page.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view LINE_END = "\r\n";

std::string last_error_text() {
  return std::error_code(errno, std::generic_category()).message();
}

bool needs_quotes(std::string_view value) {
  // A comma, quote or line break inside a bare field would be taken for the file's own structure.
  return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Quotes inside a quoted field are doubled: a"b,c is written as "a""b,c".
void append_well_formed_field(std::string& line, std::string_view value) {
  if (!needs_quotes(value)) {
    line.append(value);
    return;
  }
  line += '"';
  for (char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// The header and the rows share this loop over RECORD_COLUMNS, so their columns cannot drift
// apart. The caller lends `line` so that its buffer is reused from row to row.
template <typename ValueOf>
void write_line(std::ostream& out, std::string& line, ValueOf value_of) {
  line.clear();
  for (size_t i = 0; i < RECORD_COLUMNS.size(); ++i) {
    if (i > 0) line += ',';
    append_csv_field(line, value_of(RECORD_COLUMNS[i]));
  }
  line.append(LINE_END);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Opens the file, lets `write` fill it and checks that everything reached the disk.
void write_csv_file_with(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write) {
  // Binary: the line ends are CR LF on every platform, never translated.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::runtime_error("无法创建文件“" + path_to_utf8(path) + "”：" + last_error_text() +
                             "。请检查文件夹的写入权限与磁盘空间。");
  }
  write(out);
  // Closing flushes what is still buffered, so a full disk may show only here. The check has to
  // come after it, and it also catches errors left by earlier writes.
  out.close();
  if (out.fail()) {
    throw std::runtime_error("写入文件“" + path_to_utf8(path) + "”失败：" + last_error_text() +
                             "。请检查磁盘空间。");
  }
}

}  // namespace

void append_csv_field(std::string& line, std::string_view value) {
  // Text that is already well formed is appended without a mended copy. Quoting is decided on the
  // text that is really written.
  if (is_well_formed_utf8(value)) {
    append_well_formed_field(line, value);
  } else {
    append_well_formed_field(line, well_formed_utf8(value));
  }
}

void write_csv(std::ostream& out, const std::vector<ArticleRecord>& records) {
  out.write(BYTE_ORDER_MARK.data(), static_cast<std::streamsize>(BYTE_ORDER_MARK.size()));
  std::string line;
  write_line(out, line, [](const RecordColumn& column) { return column.header; });
  for (const ArticleRecord& record : records) {
    // The column holds a pointer to a record member; the view refers into the record, which
    // outlives the call.
    write_line(out, line, [&record](const RecordColumn& column) {
      return std::string_view(record.*column.member);
    });
  }
}

namespace {

// Writes the byte-order mark, then lines of values, each field quoted as needed.
class LineWriter {
 public:
  // The mark goes out on construction, so create one writer per stream, before anything else is
  // written to it.
  explicit LineWriter(std::ostream& out) : out_(out) {
    out_.write(BYTE_ORDER_MARK.data(), static_cast<std::streamsize>(BYTE_ORDER_MARK.size()));
  }
  void put(const std::vector<std::string>& values) {
    line_.clear();
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) line_ += ',';
      append_csv_field(line_, values[i]);
    }
    line_.append(LINE_END);
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  }

 private:
  std::ostream& out_;
  std::string line_;
};

}  // namespace

void write_change_csv(std::ostream& out, const std::vector<ArticleChange>& changes) {
  LineWriter lines(out);
  lines.put(CHANGE_HEADERS);
  std::vector<std::string> values;
  for (const ArticleChange& change : changes) {
    values.clear();
    for (const ChangeCell& cell : change_cells(change)) {
      // An empty cell has no number and an empty text, so it still yields a field and later
      // columns stay in place.
      values.push_back(cell.number ? change_number_text(*cell.number) : cell.text);
    }
    lines.put(values);
  }
}

// One line per value, series by series: a table with 2 series and 3 categories gives 6 lines.
void write_chart_csv(std::ostream& out, const std::vector<ChartTable>& tables) {
  LineWriter lines(out);
  lines.put(CHART_CSV_HEADERS);
  for (const ChartTable& table : tables) {
    for (size_t series = 0; series < table.series_names.size(); ++series) {
      for (size_t i = 0; i < table.categories.size(); ++i) {
        // A missing value keeps its line with an empty last field, unlike a real zero, which is
        // written as "0".
        const std::optional<double>& value = table.values[series][i];
        lines.put({table.title, table.categories[i], table.series_names[series],
                   value ? chart_value_text(*value) : std::string()});
      }
    }
  }
}

void write_chart_csv_file(const std::filesystem::path& path,
                          const std::vector<ChartTable>& tables) {
  // Capturing by reference is enough, as the callback runs before write_csv_file_with returns.
  write_csv_file_with(path, [&](std::ostream& out) { write_chart_csv(out, tables); });
}

void write_change_csv_file(const std::filesystem::path& path,
                           const std::vector<ArticleChange>& changes) {
  write_csv_file_with(path, [&](std::ostream& out) { write_change_csv(out, changes); });
}

void write_csv_file(const std::filesystem::path& path, const std::vector<ArticleRecord>& records) {
  write_csv_file_with(path, [&](std::ostream& out) { write_csv(out, records); });
}

}  // namespace quorvane
