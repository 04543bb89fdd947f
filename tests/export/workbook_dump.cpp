#include "workbook_dump.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "export_test_support.h"

namespace quorvane::testing {
namespace {

std::string unhex(const std::string& hex) {
  if (hex == "-") return "";
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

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
      sheets.emplace_back().name = unhex(f.at(2));
      continue;
    }
    DumpedSheet& sheet = sheets.at(std::stoul(f.at(1)));
    if (f[0] == "dims") {
      sheet.max_row = std::stoi(f.at(2));
      sheet.max_column = std::stoi(f.at(3));
    } else if (f[0] == "cell") {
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
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return sheets;
}

}  // namespace quorvane::testing
