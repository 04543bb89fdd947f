// The command's part in a run shared through a journal on a server: `run FILE --journal
// postgresql://…` begins the run and takes part, `join` takes part in an unfinished one.
#pragma once

#include <chrono>
#include <optional>

#include "cli/run_options.h"

namespace quorvane::cli {

// Crawls the entries this process claims; the process that finds every entry done writes the
// workbook and prints its path. Exit status as `run`'s (0 also when another process writes it).
int take_part_in_run(const RunOptions& options, std::optional<long long> run,
                     std::chrono::milliseconds lease);

}  // namespace quorvane::cli
