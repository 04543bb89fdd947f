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

struct DumpedSeries {
  std::string name_ref;  // e.g. "'图表数据'!$B$1"; "" when none
  std::string category_ref;
  std::string value_ref;
};

struct DumpedChart {
  std::string sheet;      // the sheet it is drawn on
  std::string kind;       // openpyxl's class: "BarChart", "LineChart", ...
  std::string direction;  // a bar chart's "bar" or "col"; "-" otherwise
  std::string title;
  std::vector<DumpedSeries> series;
};

// Every chart of the workbook as openpyxl reads it (tests/data/export/dump_charts.py).
std::vector<DumpedChart> dump_charts(const std::filesystem::path& xlsx);

// The values shown by the cells a reference such as "'图表数据'!$B$2:$B$5" names, top to
// bottom ("" for an empty cell). Throws std::runtime_error for a reference it cannot resolve.
std::vector<std::string> referenced_values(const std::vector<DumpedSheet>& sheets,
                                           const std::string& reference);

}  // namespace quorvane::testing
