// A whole run as the window and the command start it: the output folder is tested first, then the
// engine collects (each record going into the run journal before anyone sees it), then the
// records are written into the output folder as it is at that moment. The engine's observer sees
// every notice of the run and, last, exactly one RunFinished (the file's path) or RunFailed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/run/collection_engine.h"
#include "engine/run/run_settings.h"
#include "journal/journal_address.h"

namespace quorvane {

// Gives the output-folder text when the file is written (it may change during the run).
using OutputFolderSource = std::function<std::string()>;

struct SessionRequest {
  std::vector<InputEntry> entries;  // when resuming, the journal's entries are used instead
  RunSettings settings;             // likewise
  OutputFolderSource output_folder;
  JournalAddress journal;               // empty: the run keeps no journal
  std::optional<long long> resume_run;  // an unfinished run of the journal to finish
  // How many runs the journal keeps (this one included) once this run has ended; 0 keeps all.
  std::size_t keep_runs = 0;
};

// Never throws. A folder that cannot be written, or a journal that cannot be used, ends the run
// with RunFailed before anything is fetched. A stopped run writes its records as a finished run
// does (RunFinished with `stopped`). When the file cannot be written, the records stay in the
// journal and the failure text says how to export them. A journalled run's file also holds its
// changes since each school's previous run (run_history.h).
void run_session(CollectionEngine& engine, const SessionRequest& request);

// run_session without a journal.
void worker_collect(CollectionEngine& engine, const std::vector<InputEntry>& entries,
                    const RunSettings& settings, const OutputFolderSource& output_folder);

}  // namespace quorvane
