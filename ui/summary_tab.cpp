// The 汇总 tab kept up to date as rows arrive, and the quiet schools marked in 明细.
#include <QTableView>

#include "engine/core/whole_number.h"
#include "ui/record_table_model.h"
#include "ui/school_bar_chart.h"
#include "ui/school_monitor_app.h"
#include "ui/school_summary_model.h"

namespace quorvane {

// Text that does not parse counts as DEFAULT_QUIET_DAYS, so a half-typed field still yields a
// summary.
long long SchoolMonitorApp::quiet_days() const {
  return parse_whole_number(quiet_days_var_.get().toStdString()).value_or(DEFAULT_QUIET_DAYS);
}

// Pass newly arrived records alone: summary_builder_ lives on between calls and gets each one
// added. An empty vector still recomputes the rows from the current quiet days and unread schools.
void SchoolMonitorApp::refresh_summary(const std::vector<ArticleRecord>& added) {
  for (const ArticleRecord& record : added) summary_builder_.add(record);
  SummaryBasis basis = summary_basis_today(quiet_days());
  basis.unread_schools = channel_.unread_schools();
  std::vector<SchoolSummaryRow> rows = summary_builder_.rows(basis);
  std::map<std::string, std::string> quiet;
  for (const SchoolSummaryRow& row : rows) {
    if (row.quiet) quiet.emplace(row.school_name, row.reminder);
  }
  model_->set_quiet_schools(std::move(quiet));
  summary_chart_->set_rows(rows, basis.quiet_days);
  // Moved last, because the quiet map and the chart read rows first.
  summary_model_->set_rows(std::move(rows));
}

}  // namespace quorvane
