// The window's part in a run shared through a journal on a server: begin a run there (or join
// the newest unfinished one), take part as `quorvane-cli run/join` does, and meanwhile show the
// rows every process commits to it.
#pragma once

#include "engine/channel/queued_run_channel.h"
#include "engine/run/collection_engine.h"
#include "ui/run_thread.h"

namespace quorvane {

// The body of a shared run's thread (start_run_thread calls it for a run with a shared journal);
// the engine's observer is the channel. Every row of the run reaches the channel with its place,
// possibly more than once: the window shows each place once. The run ends with exactly one "done"
// event (an empty path when another process writes the workbook, which the log says) or "error"
// event, after every row committed until then.
void take_part_in_shared_run(CollectionEngine& engine, QueuedRunChannel& channel,
                             const WindowRun& run);

}  // namespace quorvane
