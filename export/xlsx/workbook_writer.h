// The .xlsx workbook: "明细" with every record, then "学校汇总" and "来源汇总", for a run
// compared with earlier runs "较上次变化", then the charts "图表" and their data "图表数据".
#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/records.h"
#include "export/output_extras.h"

namespace quorvane {

// Writes a new workbook at `path`, replacing a file of that name. Detail cells are all text
// cells (see cell_text.h for what is changed to make a value fit a cell); summary keys are text
// and counts whole numbers. A summary sheet without rows has no cells at all.
// The extras' changes, when given, become the fourth sheet (numbers as number cells, the rest
// text); with `charts`, the chart sheets follow (chart_sheets.h).
// Throws std::runtime_error naming the file and the reason.
void write_workbook(const std::filesystem::path& path, const std::vector<ArticleRecord>& records,
                    const OutputExtras& extras);

}  // namespace quorvane
