// The only way a run, the crawler and the discovery reach the outside: log lines, run events,
// the output-folder text at the moment of asking, and the page fetcher. The window and the
// headless command each implement it.
#pragma once

#include <string>

#include "engine/channel/run_event.h"
#include "engine/fetch/page_fetcher.h"

namespace quorvane {

class RunChannel {
 public:
  virtual ~RunChannel() = default;
  // Stamps the message as "[HH:MM:SS] message" and queues it. Never blocks.
  virtual void log(const std::string& message) = 0;
  // Queues a run event. Never blocks.
  virtual void put_event(RunEvent event) = 0;
  // The output-folder text as it is now, untrimmed. Any thread.
  virtual std::string current_output_dir() = 0;
  // The page fetcher lent to the run; only the run thread uses it.
  virtual PageFetcher& http() = 0;
};

}  // namespace quorvane
