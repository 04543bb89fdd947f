/*
 * Turns a workbook into plain structs by running a Python script on it and parsing the
 * tab-separated text the script writes. The first field of a line names its kind, and a later
 * field may refer back to a sheet or chart by index, so those must be listed before the lines that
 * use them. Names and values that could contain tabs or line breaks arrive as hex, with "-" for
 * empty. referenced_values then joins the two dumps by looking up a chart's cell reference in the
 * dumped sheets.
 */
#include "workbook_dump.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "export_test_support.h"

namespace quorvane::testing {
namespace {

// Two digits make one byte, so "4142" gives "AB". The dash marks an empty text, which split_tabs
// would lose at the end of a line.
std::string unhex(const std::string& hex) {
  if (hex == "-") return "";
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// An empty field between tabs is kept but one after the last tab is not: "a\t\tb" gives three
// fields, while "a\t" gives one.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

std::string dash_as_empty(const std::string& text) {
  return text == "-" ? "" : text;
}

}  // namespace

std::vector<DumpedSheet> dump_workbook(const std::filesystem::path& xlsx) {
  const std::filesystem::path out = xlsx.string() + ".dump.txt";
  // The script's error output goes to its own file so that its complaint can be quoted in the
  // exception.
  const std::filesystem::path err = xlsx.string() + ".dump.err";
  // Debian's interpreter: a python3 found earlier on PATH may lack openpyxl.
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/export/dump_xlsx.py' '" +
                              xlsx.string() + "' '" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  if (status != 0) {
    throw std::runtime_error("openpyxl could not read " + xlsx.string() + ": " +
                             read_file_bytes(err));
  }
  std::vector<DumpedSheet> sheets;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = split_tabs(line);
    if (f.empty()) continue;
    if (f[0] == "sheet") {
      // Sheets are appended in the order of their lines, and the position in the vector is the
      // index that later lines use.
      sheets.emplace_back().name = unhex(f.at(2));
      continue;
    }
    // The checked access throws if a line names a sheet that has not been announced yet.
    DumpedSheet& sheet = sheets.at(std::stoul(f.at(1)));
    if (f[0] == "dims") {
      sheet.max_row = std::stoi(f.at(2));
      sheet.max_column = std::stoi(f.at(3));
    } else if (f[0] == "cell") {
      // The key is (row, column) as the script gives it. Only the value is hex; type names and the
      // bold flag are plain text.
      sheet.cells[{std::stoi(f.at(2)), std::stoi(f.at(3))}] =
          DumpedCell{f.at(4), f.at(5), f.at(6) == "1", unhex(f.at(7))};
    } else if (f[0] == "freeze") {
      sheet.freeze_panes = dash_as_empty(f.at(2));
    } else if (f[0] == "filter") {
      sheet.autofilter = dash_as_empty(f.at(2));
    } else if (f[0] == "width") {
      sheet.column_widths[f.at(2)] = std::stod(f.at(3));
    }
  }
  // Both helper files sit beside the workbook, so they are removed to leave its folder as it was.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return sheets;
}

std::vector<DumpedChart> dump_charts(const std::filesystem::path& xlsx) {
  const std::filesystem::path out = xlsx.string() + ".charts.txt";
  const std::filesystem::path err = xlsx.string() + ".charts.err";
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/export/dump_charts.py' '" +
                              xlsx.string() + "' '" + out.string() + "' 2>'" + err.string() + "'";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("openpyxl could not read the charts of " + xlsx.string() + ": " +
                             read_file_bytes(err));
  }
  std::vector<DumpedChart> charts;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = split_tabs(line);
    if (f.size() >= 6 && f[0] == "chart") {
      charts.push_back({unhex(f[2]), f[3], f[4], unhex(f[5]), {}});
    } else if (f.size() >= 6 && f[0] == "series") {
      // The series joins the chart whose index it carries, so its chart line must have come first.
      charts.at(std::stoul(f[1])).series.push_back({unhex(f[3]), unhex(f[4]), unhex(f[5])});
    }
  }
  return charts;
}

namespace {

// "$B$12" -> (12, 2).
std::pair<int, int> cell_of(const std::string& text) {
  int column = 0;
  int row = 0;
  for (char c : text) {
    // Letters count in base 26 with A as 1, so "AA" is 1 * 26 + 1 = 27. Dollar signs match neither
    // test and are skipped.
    if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
    if (c >= '0' && c <= '9') row = row * 10 + (c - '0');
  }
  return {row, column};
}

}  // namespace

std::vector<std::string> referenced_values(const std::vector<DumpedSheet>& sheets,
                                           const std::string& reference) {
  // The last exclamation mark is the separator, because a quoted sheet name may contain one
  // itself.
  const std::size_t bang = reference.rfind('!');
  if (bang == std::string::npos) throw std::runtime_error("no sheet in " + reference);
  std::string sheet_name = reference.substr(0, bang);
  if (sheet_name.size() >= 2 && sheet_name.front() == '\'' && sheet_name.back() == '\'') {
    sheet_name = sheet_name.substr(1, sheet_name.size() - 2);
  }
  const std::string range = reference.substr(bang + 1);
  const std::size_t colon = range.find(':');
  // Without a colon this takes the whole text, and the range is then that single cell.
  const auto first = cell_of(range.substr(0, colon));
  const auto last = colon == std::string::npos ? first : cell_of(range.substr(colon + 1));
  for (const DumpedSheet& sheet : sheets) {
    if (sheet.name != sheet_name) continue;
    std::vector<std::string> values;
    for (int row = first.first; row <= last.first; ++row) {
      for (int column = first.second; column <= last.second; ++column) {
        const auto cell = sheet.cells.find({row, column});
        // A missing cell still adds an empty string, so the result has one entry for each cell in
        // the range and positions stay aligned.
        values.push_back(cell == sheet.cells.end() ? "" : cell->second.value);
      }
    }
    return values;
  }
  throw std::runtime_error("no sheet " + sheet_name + " for " + reference);
}

}  // namespace quorvane::testing
