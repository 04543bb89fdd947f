#include "engine/platform/stop_signals.h"

#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#include <csignal>
#endif

namespace quorvane {

#ifdef _WIN32

namespace {

std::function<void()>* first_handler = nullptr;
LONG signals_seen = 0;

BOOL WINAPI on_console_event(DWORD) {
  if (InterlockedIncrement(&signals_seen) > 1) _exit(130);
  (*first_handler)();
  return TRUE;
}

}  // namespace

void watch_stop_signals(std::function<void()> on_first) {
  first_handler = new std::function<void()>(std::move(on_first));  // lives as long as the process
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

#else

void watch_stop_signals(std::function<void()> on_first) {
  // The signals are taken by one waiting thread, never by a handler, so the stop request runs as
  // ordinary code. Threads made later inherit the blocked set.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, on_first = std::move(on_first)] {
    int seen = 0;
    for (;;) {
      int signal_number = 0;
      if (sigwait(&set, &signal_number) != 0) continue;
      if (++seen > 1) _exit(130);
      on_first();
    }
  }).detach();
}

#endif

}  // namespace quorvane
