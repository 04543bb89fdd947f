/*
 * Turns a run held in the journal into an output file, or gives it up. Both functions open a
 * Journal of their own and finish with end_run. The export does so only after write_output has
 * returned a path, so a write that throws leaves the run's state as it was.
 */
#include "session/journal_export.h"

#include "export/write_output.h"
#include "journal/journal.h"
#include "journal/run_history.h"
#include "journal/views_over_runs.h"

namespace quorvane {

std::string export_journal_run(const JournalAddress& address, long long run,
                               const std::string& folder_text, long long quiet_days) {
  Journal journal(address);
  const std::optional<JournalRun> found = journal.find_run(run);
  if (!found) {
    throw JournalError("采集日志“" + address.display() + "”中没有运行 " + std::to_string(run) +
                       "。");
  }
  OutputExtras extras;
  extras.changes = RunHistory(journal).changes(run);
  // Only the date is kept: a run started on 5 March at 23:50 is measured against 5 March.
  extras.basis.today = std::chrono::floor<std::chrono::days>(found->started_at);
  extras.basis.quiet_days = quiet_days;
  extras.look_back_days = found->settings.days;
  extras.views_over_runs = views_over_runs(journal, run);
  const std::string path =
      write_output(journal.records(run), folder_text, default_output_format(), extras);
  // Exported is taken as the user's answer for an unfinished run too: it is not offered again.
  journal.end_run(run, JournalRunState::written, path);
  return path;
}

void discard_journal_run(const JournalAddress& address, long long run) {
  Journal journal(address);
  journal.end_run(run, JournalRunState::discarded, "");
}

}  // namespace quorvane
