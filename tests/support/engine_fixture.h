// Shared set-up of the engine tests: the window's channel with a fixed log clock watching an
// engine over a fake fetcher.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/local_clock.h"
#include "engine/run/collection_engine.h"
#include "fake_fetcher.h"
#include "session/run_session.h"

namespace quorvane::testing {

inline constexpr std::string_view LOG_TIME = "10:00:00";

struct EngineFixture {
  FakeFetcher fetcher;
  QueuedRunChannel channel{"unused-output", [] { return std::string(LOG_TIME); }};
  CollectionEngine engine{fetcher, channel, "http://search.test"};

  // A whole run as the window makes it, its file going to the channel's folder.
  void run(const std::vector<InputEntry>& entries, const RunSettings& settings = {}) {
    worker_collect(engine, entries, settings, [this] { return channel.current_output_dir(); });
  }

  // The messages logged so far, without their time stamps.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& line : channel.log_queue.take_all()) {
      const std::string prefix = "[" + std::string(LOG_TIME) + "] ";
      out.push_back(line.starts_with(prefix) ? line.substr(prefix.size()) : "<unstamped> " + line);
    }
    return out;
  }
};

// A local date and time.
inline LocalDateTime at(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
  using namespace std::chrono;
  return LocalDateTime(local_days(year_month_day(std::chrono::year(year), std::chrono::month(month),
                                                 std::chrono::day(day))) +
                       hours(hour) + minutes(minute));
}

}  // namespace quorvane::testing
