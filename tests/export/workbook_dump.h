// Reading a written workbook back with an independent reader (openpyxl, through
// tests/data/export/dump_xlsx.py) so that tests see what a spreadsheet program sees.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct DumpedCell {
  std::string data_type;    // openpyxl's: "s" text, "n" number, "f" formula, "e" error
  std::string python_type;  // "str", "int", "float", ...
  bool bold = false;
  std::string value;  // as shown, "_xHHHH_" escapes decoded
};

struct DumpedSheet {
  std::string name;
  int max_row = 0;
  int max_column = 0;
  std::map<std::pair<int, int>, DumpedCell> cells;  // (row, column), both from 1
  std::string freeze_panes;                         // "" when none
  std::string autofilter;                           // "" when none
  std::map<std::string, double> column_widths;      // by column letter
};

// Throws std::runtime_error with the reader's complaint when the workbook cannot be read.
std::vector<DumpedSheet> dump_workbook(const std::filesystem::path& xlsx);

}  // namespace quorvane::testing
