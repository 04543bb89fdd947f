// The headless command's run channel: log lines straight to standard error, rows as JSON lines
// on standard output when asked, the run's last event kept for the exit status, and an optional
// one-line progress display on a terminal.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/channel/run_channel.h"

namespace quorvane::cli {

// Counts the fetches of a run so that the progress line can tell pages from articles.
class CountingFetcher : public PageFetcher {
 public:
  using Listener = std::function<void()>;
  CountingFetcher(PageFetcher& inner, Listener before_fetch)
      : inner_(inner), before_fetch_(std::move(before_fetch)) {}
  std::string get(const std::string& url) override {
    if (before_fetch_) before_fetch_();
    ++count_;
    return inner_.get(url);
  }
  long long count() const { return count_; }

 private:
  PageFetcher& inner_;
  Listener before_fetch_;
  long long count_ = 0;
};

class ConsoleRunChannel : public RunChannel {
 public:
  // `progress` draws the one-line display on `err`, which must then be a terminal.
  ConsoleRunChannel(PageFetcher& fetcher, std::string output_dir, bool print_rows, bool progress,
                    std::FILE* out = stdout, std::FILE* err = stderr);

  void log(const std::string& message) override;
  void put_event(RunEvent event) override;
  std::string current_output_dir() override { return output_dir_; }
  PageFetcher& http() override { return counter_; }

  // The run's "done" or "error" event, once put.
  const std::optional<RunEvent>& last_event() const { return last_event_; }
  long long rows() const { return rows_; }
  // Removes the progress line, if one is drawn.
  void clear_progress();

 private:
  void track(const std::string& message);
  void draw_progress();
  void render_progress();

  CountingFetcher counter_;
  std::string output_dir_;
  bool print_rows_;
  bool progress_;
  std::FILE* out_;
  std::FILE* err_;
  std::mutex mutex_;
  std::optional<RunEvent> last_event_;
  long long rows_ = 0;
  // Progress of the current entry and source, read from the run's own log lines.
  std::string entry_;  // "i/n"
  long long pages_ = 0;
  long long source_first_fetch_ = 0;
  bool in_source_ = false;
  bool progress_drawn_ = false;
};

}  // namespace quorvane::cli
