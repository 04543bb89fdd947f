// The workbook's charts: the chart tables laid side by side on "图表数据", and on "图表" one
// native chart per table that reads those cells (so a user can restyle it, and a copy of both
// sheets into another workbook keeps working).
#pragma once

#include <vector>

#include "export/chart_tables.h"
#include "export/xlsx/workbook_file.h"

namespace quorvane {

// Adds "图表" then "图表数据". Nothing when there are no tables.
void write_chart_sheets(WorkbookFile& book, const std::vector<ChartTable>& tables);

}  // namespace quorvane
