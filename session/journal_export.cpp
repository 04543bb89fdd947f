#include "session/journal_export.h"

#include "engine/platform/utf8_path.h"
#include "export/write_output.h"
#include "journal/journal.h"
#include "journal/run_history.h"

namespace quorvane {

std::string export_journal_run(const std::filesystem::path& journal_file, long long run,
                               const std::string& folder_text) {
  Journal journal(journal_file);
  const std::optional<JournalRun> found = journal.find_run(run);
  if (!found) {
    throw JournalError("采集日志“" + path_to_utf8(journal_file) + "”中没有运行 " +
                       std::to_string(run) + "。");
  }
  const std::string path = write_output(journal.records(run), folder_text, default_output_format(),
                                        RunHistory(journal).changes(run));
  // Exported is taken as the user's answer for an unfinished run too: it is not offered again.
  journal.end_run(run, JournalRunState::written, path);
  return path;
}

void discard_journal_run(const std::filesystem::path& journal_file, long long run) {
  Journal journal(journal_file);
  journal.end_run(run, JournalRunState::discarded, "");
}

}  // namespace quorvane
