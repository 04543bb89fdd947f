// What can be done with a run that the journal holds but no file does: export its records, or
// give it up.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/settings.h"
#include "journal/journal_address.h"

namespace quorvane {

// Writes every record of journal run `run`, in the order of an uninterrupted run, into the folder
// (write_output's rules), marks the run written and returns the file's path. Its summary measures
// how recently each school published against the day the run started, flagging a school quiet
// after `quiet_days`. Throws
// std::runtime_error with a message a user can act on (no such run, a journal that cannot be
// opened, a file that cannot be written).
std::string export_journal_run(const JournalAddress& journal, long long run,
                               const std::string& folder_text,
                               long long quiet_days = DEFAULT_QUIET_DAYS);

// Marks journal run `run` as given up: it is offered neither for resuming nor for export again.
// Its records stay in the journal.
void discard_journal_run(const JournalAddress& journal, long long run);

}  // namespace quorvane
