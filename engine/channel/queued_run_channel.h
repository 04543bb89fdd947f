// The run channel as two queues, a lock-guarded folder text and a lent page fetcher. The window
// drains the queues from a timer; the headless command drains them from its main thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "engine/channel/event_queue.h"
#include "engine/channel/run_channel.h"

namespace quorvane {

class QueuedRunChannel : public RunChannel {
 public:
  using Clock = std::function<std::string()>;  // gives the time of day "HH:MM:SS"

  // The fetcher must outlive the channel. `clock` defaults to now_str.
  QueuedRunChannel(PageFetcher& fetcher, std::string output_dir, Clock clock = {});

  void log(const std::string& message) override;
  void put_event(RunEvent event) override;
  std::string current_output_dir() override;
  PageFetcher& http() override { return fetcher_; }

  // Called by the owner whenever the folder text changes.
  void set_output_dir(std::string text);

  EventQueue<std::string> log_queue;
  EventQueue<RunEvent> result_queue;

 private:
  PageFetcher& fetcher_;
  Clock clock_;
  std::mutex output_dir_mutex_;
  std::string output_dir_;
};

}  // namespace quorvane
