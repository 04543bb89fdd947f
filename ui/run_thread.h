// Starting a collection run on its own thread, as the window does it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/input_entries.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/run_settings.h"
#include "journal/journal_address.h"

namespace quorvane {

// What the window hands a run.
struct WindowRun {
  std::vector<InputEntry> entries;
  RunSettings settings;
  std::stop_token stop;                 // the "停止采集" button's request
  std::filesystem::path journal_file;   // empty: no journal
  std::optional<long long> resume_run;  // an unfinished journal run to finish
  // A journal on a server that the run is shared through instead of the local journal: the run
  // begins there for other computers to join, or with `join` takes part in the newest unfinished
  // run there (`entries` and `settings` other than the parallel sites then go unused).
  JournalAddress shared_journal;
  bool join = false;
};

// How the controller starts a run. Tests hand in their own to drive the window without a run.
using RunStarter = std::function<void(SimpleHttp& http, QueuedRunChannel& channel, WindowRun run)>;

// Starts the run on a detached thread: closing the window ends the process without waiting for
// it. The fetcher and the channel must outlive the thread; nothing else uses the fetcher while
// the run is active. If no thread can be made, the run ends at once with an "error" event, so
// the window does not stay in its collecting state. The run's clients share one cache of issuer
// certificates, emptied when the run starts.
void start_run_thread(SimpleHttp& http, QueuedRunChannel& channel, WindowRun run);

}  // namespace quorvane
