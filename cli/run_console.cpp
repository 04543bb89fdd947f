#include "cli/run_console.h"

#include "cli/json_writer.h"
#include "engine/core/record_columns.h"
#include "engine/core/records.h"
#include "engine/core/text_helpers.h"
#include "engine/run/log_format.h"

namespace quorvane::cli {

namespace {

std::string row_json(const ArticleRecord& record) {
  std::string json = "{";
  for (const RecordColumn& column : RECORD_COLUMNS) {
    if (json.size() > 1) json += ",";
    json += json_string(column.field) + ":" + json_string(record.*column.member);
  }
  return json + "}";
}

}  // namespace

ConsoleObserver::ConsoleObserver(bool print_rows, bool progress, std::FILE* out, std::FILE* err)
    : print_rows_(print_rows), progress_(progress), out_(out), err_(err) {}

void ConsoleObserver::notify(const RunNotice& notice) {
  std::lock_guard lock(mutex_);
  if (const auto* row = std::get_if<RowMade>(&notice)) {
    ++rows_;
    if (print_rows_) print_row(row->record);
  } else if (const auto* finished = std::get_if<RunFinished>(&notice)) {
    outcome_ = RunOutcome{true, finished->path};
  } else if (const auto* failed = std::get_if<RunFailed>(&notice)) {
    outcome_ = RunOutcome{false, failed->text};
  } else if (std::optional<std::string> message = log_message(notice)) {
    print_log_line(*message);
  }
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

void ConsoleObserver::print_row(const ArticleRecord& record) {
  // Both streams may share one terminal: take the progress line away first.
  erase_progress();
  std::fprintf(out_, "%s\n", row_json(record).c_str());
  std::fflush(out_);
}

void ConsoleObserver::track(const RunNotice& notice) {
  if (const auto* entry = std::get_if<EntryStarted>(&notice)) {
    entry_ = std::to_string(entry->index) + "/" + std::to_string(entry->count);
    in_source_ = false;
  } else if (std::holds_alternative<SourceLocked>(notice)) {
    in_source_ = true;
    pages_ = 0;
    articles_ = 0;
  } else if (std::holds_alternative<PageScanned>(notice) ||
             std::holds_alternative<PageFailed>(notice)) {
    ++pages_;
  } else if (std::holds_alternative<ArticleRead>(notice) ||
             std::holds_alternative<ArticleFailed>(notice)) {
    ++articles_;
  } else if (std::holds_alternative<SourceFinished>(notice)) {
    in_source_ = false;
  } else if (std::holds_alternative<RunFinished>(notice) ||
             std::holds_alternative<RunFailed>(notice)) {
    erase_progress();
    return;
  }
  erase_progress();
  render_progress();
}

void ConsoleObserver::erase_progress() {
  if (progress_drawn_) std::fputs("\r\033[K", err_);
  progress_drawn_ = false;
}

void ConsoleObserver::render_progress() {
  if (!progress_ || entry_.empty()) return;
  std::string line = "条目 " + entry_;
  if (in_source_) {
    line += " | 页面 " + std::to_string(pages_) + " | 文章 " + std::to_string(articles_);
  }
  line += " | 已得 " + std::to_string(rows_) + " 行";
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  progress_drawn_ = true;
}

}  // namespace quorvane::cli
