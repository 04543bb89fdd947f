// What a written file holds besides the run's records: the changes since earlier runs, what the
// per-school summary is measured against, and what the charts need.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/article_change.h"
#include "engine/core/settings.h"
#include "engine/core/views_over_runs.h"
#include "export/summaries.h"

namespace quorvane {

struct OutputExtras {
  // The workbook's "较上次变化" sheet (or the CSV form's second file); none: not written.
  std::optional<std::vector<ArticleChange>> changes;
  SummaryBasis basis = summary_basis_today();
  // The days the run looked back: the span of the articles-per-day chart.
  long long look_back_days = DEFAULT_DAYS;
  // Each school's total views per run, from the journal; empty: no line chart.
  ViewsOverRuns views_over_runs;
  // The charts and their data (the workbook's sheets "图表" and "图表数据", or the CSV form's
  // chart data file).
  bool charts = true;
};

}  // namespace quorvane
