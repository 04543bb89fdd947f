// The schools of a run whose total view count grew most over their runs in the journal.
#pragma once

#include "engine/core/views_over_runs.h"
#include "journal/run_history.h"

namespace quorvane {

// For the schools of run `run`: each one's total view count per run, over the journal's runs up
// to `run`. Only schools seen in two runs or more, with a count in the first and the last, take
// part; the MAX_SCHOOLS_OVER_RUNS of them that grew most are kept. Empty when none qualifies.
ViewsOverRuns views_over_runs(Journal& journal, long long run);

}  // namespace quorvane
