/*
 * Splits each notice of a run into state that can be polled and items that can be drained. notify
 * first updates the progress and the unread schools under one lock, then releases it before it
 * formats text or touches a queue, so a reader of the progress does not wait for that work. Log
 * lines and events go to separate queues, so their order relative to each other is not kept.
 */
#include "engine/channel/queued_run_channel.h"

#include "engine/core/text_helpers.h"
#include "engine/run/log_format.h"

namespace quorvane {

QueuedRunChannel::QueuedRunChannel(std::string output_dir, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(&now_str)), output_dir_(std::move(output_dir)) {}

void QueuedRunChannel::notify(const RunNotice& notice) {
  {
    std::lock_guard lock(progress_mutex_);
    progress_.update(notice);
    // Cleared before the update, so schools of the previous run vanish and the new run's first
    // notice is already counted in the fresh state.
    if (std::holds_alternative<RunStarted>(notice)) unread_ = {};
    unread_.update(notice);
  }
  if (const auto* row = std::get_if<RowMade>(&notice)) {
    put_event(RunEvent::row(row->record, row->comparison, RowPlace{row->key, row->ordinal}));
    // Rows leave here, so they produce an event but no log line.
    return;
  }
  if (std::optional<std::string> message = log_message(notice)) log(*message);
  if (const auto* resumed = std::get_if<SourceResumed>(&notice)) {
    // Records an earlier run made stand in the table as rows of this one.
    for (std::size_t i = 0; i < resumed->records.size(); ++i) {
      // The index serves as the row's ordinal. The comparisons may be fewer than the records: with
      // three records and one comparison, the second and third rows get an empty comparison.
      put_event(
          RunEvent::row(resumed->records[i],
                        i < resumed->comparisons.size() ? resumed->comparisons[i] : RowComparison{},
                        RowPlace{resumed->key, i}));
    }
  } else if (const auto* finished = std::get_if<RunFinished>(&notice)) {
    put_event(RunEvent::done(finished->path, finished->stopped));
  } else if (const auto* failed = std::get_if<RunFailed>(&notice)) {
    put_event(RunEvent::error(failed->text));
  }
}

RunProgress QueuedRunChannel::progress() {
  std::lock_guard lock(progress_mutex_);
  return progress_.progress();
}

std::set<std::string> QueuedRunChannel::unread_schools() {
  std::lock_guard lock(progress_mutex_);
  return unread_.schools();
}

void QueuedRunChannel::log(const std::string& message) {
  const std::string time = clock_();
  std::string line;
  line.reserve(time.size() + message.size() + 3);
  line.append("[").append(time).append("] ").append(message);
  log_queue.put(std::move(line));
}

void QueuedRunChannel::put_event(RunEvent event) {
  result_queue.put(std::move(event));
}

std::string QueuedRunChannel::current_output_dir() {
  std::lock_guard lock(output_dir_mutex_);
  return output_dir_;
}

void QueuedRunChannel::set_output_dir(std::string text) {
  std::lock_guard lock(output_dir_mutex_);
  output_dir_ = std::move(text);
}

}  // namespace quorvane
