// Starting a collection run on its own thread, as the window does it.
#pragma once

#include <functional>
#include <vector>

#include "engine/channel/run_channel.h"
#include "engine/core/input_entries.h"

namespace quorvane {

// How the controller starts a run. Tests hand in their own to drive the window without a run.
using RunStarter = std::function<void(RunChannel& channel, std::vector<InputEntry> entries,
                                      long long days, long long max_articles, long long max_pages)>;

// Starts `worker_collect` on a detached thread: closing the window ends the process without
// waiting for it. The channel must outlive the thread. If no thread can be made, the run ends
// at once with an "error" event, so the window does not stay in its collecting state.
void start_run_thread(RunChannel& channel, std::vector<InputEntry> entries, long long days,
                      long long max_articles, long long max_pages);

}  // namespace quorvane
