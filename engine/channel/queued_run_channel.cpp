#include "engine/channel/queued_run_channel.h"

#include "engine/core/text_helpers.h"

namespace quorvane {

QueuedRunChannel::QueuedRunChannel(PageFetcher& fetcher, std::string output_dir, Clock clock)
    : fetcher_(fetcher),
      clock_(clock ? std::move(clock) : Clock(&now_str)),
      output_dir_(std::move(output_dir)) {}

void QueuedRunChannel::log(const std::string& message) {
  const std::string time = clock_();
  std::string line;
  line.reserve(time.size() + message.size() + 3);
  line.append("[").append(time).append("] ").append(message);
  log_queue.put(std::move(line));
}

void QueuedRunChannel::put_event(RunEvent event) { result_queue.put(std::move(event)); }

std::string QueuedRunChannel::current_output_dir() {
  std::lock_guard lock(output_dir_mutex_);
  return output_dir_;
}

void QueuedRunChannel::set_output_dir(std::string text) {
  std::lock_guard lock(output_dir_mutex_);
  output_dir_ = std::move(text);
}

}  // namespace quorvane
