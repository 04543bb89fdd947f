// The run channel of the window: an observer of the run that turns its notices into two
// queues (stamped log lines, and row/done/error events), plus the lock-guarded copy of the
// output-folder text that the run's file goes to, and where the run stands (its progress). The
// window drains the queues from a timer.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "engine/channel/event_queue.h"
#include "engine/channel/run_event.h"
#include "engine/run/run_notice.h"
#include "engine/run/run_progress.h"
#include "engine/run/unread_sites.h"

namespace quorvane {

class QueuedRunChannel : public RunObserver {
 public:
  using Clock = std::function<std::string()>;  // gives the time of day "HH:MM:SS"

  // `clock` defaults to now_str.
  explicit QueuedRunChannel(std::string output_dir, Clock clock = {});

  // Log notices become stamped lines; rows, the file and the failure become events.
  void notify(const RunNotice& notice) override;

  // Stamps the message as "[HH:MM:SS] message" and queues it. Never blocks.
  void log(const std::string& message);
  // Queues a run event. Never blocks.
  void put_event(RunEvent event);

  // Where the run stands, as of the last notice. Any thread.
  RunProgress progress();
  // The schools of the current run none of whose sites could be read so far. Any thread.
  std::set<std::string> unread_schools();

  // The output-folder text as it is now, untrimmed. Any thread.
  std::string current_output_dir();
  // Called by the owner whenever the folder text changes.
  void set_output_dir(std::string text);

  EventQueue<std::string> log_queue;
  EventQueue<RunEvent> result_queue;

 private:
  Clock clock_;
  std::mutex progress_mutex_;
  ProgressTracker progress_;
  UnreadSites unread_;
  std::mutex output_dir_mutex_;
  std::string output_dir_;
};

}  // namespace quorvane
