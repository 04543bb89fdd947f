// The headless command's observer of a run: log lines straight to standard error, rows as JSON
// lines on standard output when asked, the run's last word kept for the exit status, and an
// optional one-line progress display on a terminal, kept from the run's typed notices.
#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "engine/run/run_notice.h"
#include "engine/run/run_progress.h"

namespace quorvane::cli {

// How the run ended, as the command reports it.
struct RunOutcome {
  bool finished = false;  // true: `text` is the written file's path; false: the failure
  std::string text;
  bool stopped = false;  // finished early on a stop request
};

class ConsoleObserver : public RunObserver {
 public:
  // `progress` draws the one-line display on `err`, which must then be a terminal.
  ConsoleObserver(bool print_rows, bool progress, std::FILE* out = stdout, std::FILE* err = stderr);

  void notify(const RunNotice& notice) override;

  // The run's RunFinished or RunFailed, once notified.
  const std::optional<RunOutcome>& outcome() const { return outcome_; }
  long long rows() const { return rows_; }
  // Removes the progress line, if one is drawn.
  void clear_progress();

 private:
  void print_log_line(const std::string& message);
  void print_row(const ArticleRecord& record, const RowComparison& comparison);
  void track(const RunNotice& notice);
  std::string progress_line() const;
  void erase_progress();
  void render_progress();

  bool print_rows_;
  bool progress_;
  std::FILE* out_;
  std::FILE* err_;
  std::mutex mutex_;
  std::optional<RunOutcome> outcome_;
  long long rows_ = 0;
  ProgressTracker progress_tracker_;
  bool progress_drawn_ = false;
};

}  // namespace quorvane::cli
