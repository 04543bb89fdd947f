/*
 * Turns the notices of a run into console output: rows as JSON lines on one stream, log lines and
 * a redrawn progress line on the other. notify handles each notice under the lock, prints what
 * belongs to it, and then lets track update and redraw the progress. Whatever prints must erase
 * the progress line first, and progress_drawn_ records whether there is one to erase. The last
 * finished or failed notice sets the outcome.
 */
#include "cli/run_console.h"

#include "cli/json_writer.h"
#include "engine/core/record_columns.h"
#include "engine/core/records.h"
#include "engine/core/text_helpers.h"
#include "engine/run/log_format.h"

namespace quorvane::cli {

namespace {

std::string row_json(const ArticleRecord& record, const RowComparison& comparison) {
  std::string json = "{";
  for (const RecordColumn& column : RECORD_COLUMNS) {
    // The opening brace makes the size 1, so a longer text means a member has already been
    // written.
    if (json.size() > 1) json += ",";
    json += json_string(column.field) + ":" + json_string(record.*column.member);
  }
  // null: nothing to compare with (no earlier run of the school, no count on either side).
  json += ",\"is_new\":";
  // The outer test asks whether there is a value, the inner one reads it; a known false must not
  // turn into null.
  json += comparison.is_new ? (*comparison.is_new ? "true" : "false") : "null";
  json += ",\"views_delta\":";
  json += comparison.views_delta ? std::to_string(*comparison.views_delta) : "null";
  return json + "}";
}

}  // namespace

ConsoleObserver::ConsoleObserver(bool print_rows, bool progress, std::FILE* out, std::FILE* err)
    : print_rows_(print_rows), progress_(progress), out_(out), err_(err) {}

void ConsoleObserver::notify(const RunNotice& notice) {
  // Held for the whole notice, so that output and counters from two threads cannot mix.
  std::lock_guard lock(mutex_);
  if (const auto* row = std::get_if<RowMade>(&notice)) {
    ++rows_;
    if (print_rows_) print_row(row->record, row->comparison);
  } else if (const auto* resumed = std::get_if<SourceResumed>(&notice)) {
    // An earlier run's records are this run's rows too.
    print_log_line(*log_message(notice));
    rows_ += static_cast<long long>(resumed->records.size());
    if (print_rows_) {
      for (std::size_t i = 0; i < resumed->records.size(); ++i) {
        // The comparison list may be shorter than the records; rows beyond its end get a default
        // comparison instead of an out-of-range read.
        print_row(resumed->records[i],
                  i < resumed->comparisons.size() ? resumed->comparisons[i] : RowComparison{});
      }
    }
  } else if (const auto* finished = std::get_if<RunFinished>(&notice)) {
    outcome_ = RunOutcome{true, finished->path, finished->stopped};
  } else if (const auto* failed = std::get_if<RunFailed>(&notice)) {
    // The second member carries the failure text here, where a finished run stores its path.
    outcome_ = RunOutcome{false, failed->text, false};
  } else if (std::optional<std::string> message = log_message(notice)) {
    print_log_line(*message);
  }
  // Runs for every notice, even one that printed nothing, and after the printing, so the progress
  // line is drawn below the new output.
  track(notice);
}

void ConsoleObserver::clear_progress() {
  std::lock_guard lock(mutex_);
  erase_progress();
}

// The helpers below run with the lock held.

void ConsoleObserver::print_log_line(const std::string& message) {
  erase_progress();
  std::fprintf(err_, "[%s] %s\n", now_str().c_str(), message.c_str());
  std::fflush(err_);
}

void ConsoleObserver::print_row(const ArticleRecord& record, const RowComparison& comparison) {
  // Both streams may share one terminal: take the progress line away first.
  erase_progress();
  std::fprintf(out_, "%s\n", row_json(record, comparison).c_str());
  // Flushed at once so that the row reaches a shared terminal before the progress line is drawn
  // again on the other stream.
  std::fflush(out_);
}

void ConsoleObserver::track(const RunNotice& notice) {
  progress_tracker_.update(notice);
  erase_progress();
  // After the end of a run the line stays erased, so nothing is left hanging on the terminal.
  if (std::holds_alternative<RunFinished>(notice) || std::holds_alternative<RunFailed>(notice)) {
    return;
  }
  render_progress();
}

std::string ConsoleObserver::progress_line() const {
  const RunProgress& p = progress_tracker_.progress();
  std::string line = "学校 " + std::to_string(p.entry_index) + "/" + std::to_string(p.entry_count) +
                     " " + p.entry_name;
  for (const SourceInFlight& source : p.sources) {
    line += " | " + source.type + " " + source.name + " | 栏目页 " + std::to_string(source.pages) +
            " | 文章 " + std::to_string(source.articles) + " | 跳过旧条目 " +
            std::to_string(source.skipped_old) + " | 非文章页 " + std::to_string(source.site_pages);
  }
  line += " | 已得 " + std::to_string(p.rows) + " 行 | 用时 " +
          elapsed_text(std::chrono::steady_clock::now() - p.started_at);
  return line;
}

void ConsoleObserver::erase_progress() {
  // "\r" moves to the start of the line and "\033[K" clears from there to its end. With progress
  // turned off nothing is ever drawn, so these codes are not written either.
  if (progress_drawn_) std::fputs("\r\033[K", err_);
  progress_drawn_ = false;
}

void ConsoleObserver::render_progress() {
  // An entry index of 0 counts as nothing to show yet.
  if (!progress_ || progress_tracker_.progress().entry_index == 0) return;
  const std::string line = progress_line();
  // Written without a line break so that the cursor stays on this line for the next erase; the
  // flush makes the unfinished line appear.
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  progress_drawn_ = true;
}

}  // namespace quorvane::cli
