// The event pump: moves the run's log lines and events onto the window, on the window thread.
#include <iterator>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include "ui/record_table_model.h"
#include "ui/school_monitor_app.h"

namespace quorvane {

namespace {

template <typename T>
void move_into(std::deque<T>& pending, std::vector<T> taken) {
  pending.insert(pending.end(), std::make_move_iterator(taken.begin()),
                 std::make_move_iterator(taken.end()));
}

}  // namespace

void SchoolMonitorApp::arm_pump(int delay_ms) {
  QTimer::singleShot(delay_ms, &callbacks_, [this] { poll_queues(); });
}

void SchoolMonitorApp::poll_queues() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + pump_budget_;
  const auto time_left = [&] { return Clock::now() < deadline; };

  // Every waiting line is shown before any event of this call. Lines that arrive while the
  // events are handled wait for the next call.
  move_into(pending_lines_, channel_.log_queue.take_all());
  bool progressed = false;
  while (!pending_lines_.empty() && (!progressed || time_left())) {
    show_log_chunk();
    progressed = true;
  }
  if (pending_lines_.empty()) {
    move_into(pending_events_, channel_.result_queue.take_all());
    while (!pending_events_.empty() && (!progressed || time_left())) {
      handle_event_chunk();
      progressed = true;
    }
  }
  const bool flood_left = !pending_lines_.empty() || !pending_events_.empty();
  arm_pump(flood_left ? 0 : POLL_INTERVAL_MS);
}

void SchoolMonitorApp::show_log_chunk() {
  // One append per chunk: each line becomes its own block, laid out once.
  QString text;
  for (std::size_t i = 0; i < PUMP_CHUNK && !pending_lines_.empty(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(pending_lines_.front());
    pending_lines_.pop_front();
  }
  txt_log_->appendPlainText(text);
  QScrollBar* bar = txt_log_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void SchoolMonitorApp::handle_event_chunk() {
  // A run of rows becomes one table insertion; "done" and "error" are handled one by one.
  std::vector<ArticleRecord> rows;
  while (!pending_events_.empty() && rows.size() < PUMP_CHUNK &&
         pending_events_.front().kind == EVENT_ROW) {
    rows.push_back(std::move(pending_events_.front().record));
    pending_events_.pop_front();
  }
  if (!rows.empty()) {
    model_->append(std::move(rows));
    return;
  }
  RunEvent event = std::move(pending_events_.front());
  pending_events_.pop_front();
  if (event.kind == EVENT_DONE) {
    handle_done(event.text);
  } else if (event.kind == EVENT_ERROR) {
    handle_error(event.text);
  }
  // Any other kind is not ours to show: skipped.
}

}  // namespace quorvane
