// Ctrl-C and termination requests of a command: the first asks the work to stop, the second ends
// the process at once.
#pragma once

#include <functional>

namespace quorvane {

// From now on, the first SIGINT or SIGTERM (Ctrl-C, Ctrl-Break or closing the console on Windows)
// calls `on_first` on a thread of its own; the next one ends the process at once with exit code
// 130. Call it once, before any other thread is started.
void watch_stop_signals(std::function<void()> on_first);

}  // namespace quorvane
