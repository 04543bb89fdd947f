// The event pump: moves the run's log lines and events onto the window, on the window thread.
#include <optional>

#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/progress_panel.h"
#include "ui/record_table_model.h"
#include "ui/school_monitor_app.h"

namespace quorvane {

void SchoolMonitorApp::arm_pump(int delay_ms) {
  pump_timer_.start(delay_ms);
}

void SchoolMonitorApp::poll_queues() {
  // A call made directly (not by the timer) must not be followed by the pending timed call
  // while one of its message boxes is open.
  pump_timer_.stop();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + pump_budget_;
  const auto time_left = [&] { return Clock::now() < deadline; };

  // Every waiting line is shown before any event of this call; a call that runs out of time
  // while lines still wait leaves the events for the next call. Lines that arrive while the
  // events are handled wait for the next call as well.
  bool progressed = false;
  bool lines_left = true;
  while (lines_left && (!progressed || time_left())) {
    const std::size_t shown = show_log_chunk();
    lines_left = shown == PUMP_CHUNK;
    progressed = progressed || shown > 0;
  }
  bool events_left = !lines_left;
  while (events_left && (!progressed || time_left())) {
    events_left = handle_event_chunk();
    progressed = true;
  }
  if (running_) progress_panel_->show_progress(channel_.progress());
  take_shared_check_answer();
  // A flood that is left over continues at once, after the window has handled its input.
  arm_pump(lines_left || events_left ? 0 : POLL_INTERVAL_MS);
}

std::size_t SchoolMonitorApp::show_log_chunk() {
  // One append per chunk: each line becomes its own block, laid out once.
  QString text;
  std::size_t taken = 0;
  for (; taken < PUMP_CHUNK; ++taken) {
    std::optional<std::string> line = channel_.log_queue.try_take();
    if (!line) break;
    if (taken > 0) text += u'\n';
    text += QString::fromStdString(*line);
  }
  if (taken == 0) return 0;
  txt_log_->appendPlainText(text);
  QScrollBar* bar = txt_log_->verticalScrollBar();
  bar->setValue(bar->maximum());
  return taken;
}

bool SchoolMonitorApp::handle_event_chunk() {
  // A run of rows becomes one table insertion; "done" and "error" are handled one by one,
  // after the rows before them are on screen.
  std::vector<ArticleRecord> rows;
  std::vector<RowComparison> comparisons;
  std::optional<RunEvent> event;
  while (rows.size() < PUMP_CHUNK && (event = channel_.result_queue.try_take())) {
    if (event->kind != RunEventKind::row) break;
    if (!first_showing(*event)) {
      event.reset();
      continue;
    }
    rows.push_back(std::move(event->record));
    comparisons.push_back(event->comparison);
    event.reset();
  }
  if (!rows.empty()) {
    refresh_summary(rows);
    model_->append(std::move(rows), comparisons);
  }
  if (!event) return !channel_.result_queue.empty();
  switch (event->kind) {
    case RunEventKind::done:
      handle_done(event->text, event->stopped);
      break;
    case RunEventKind::error:
      handle_error(event->text);
      break;
    default:
      break;  // any other kind is not ours to show: skipped
  }
  return true;
}

}  // namespace quorvane
