#include "cli/run_console.h"

#include "cli/json_writer.h"
#include "engine/core/records.h"
#include "engine/core/text_helpers.h"

namespace quorvane::cli {

namespace {

std::string row_json(const ArticleRecord& record) {
  std::string json = "{";
  for (const ExportColumn& column : EXPORT_COLUMNS) {
    if (json.size() > 1) json += ",";
    json += json_string(column.field) + ":" + json_string(record.*column.member);
  }
  return json + "}";
}

}  // namespace

ConsoleRunChannel::ConsoleRunChannel(PageFetcher& fetcher, std::string output_dir, bool print_rows,
                                     bool progress, std::FILE* out, std::FILE* err)
    : counter_(fetcher, [this] { draw_progress(); }),
      output_dir_(std::move(output_dir)),
      print_rows_(print_rows),
      progress_(progress),
      out_(out),
      err_(err) {}

void ConsoleRunChannel::log(const std::string& message) {
  std::lock_guard lock(mutex_);
  if (progress_drawn_) std::fputs("\r\033[K", err_);
  progress_drawn_ = false;
  std::fprintf(err_, "[%s] %s\n", now_str().c_str(), message.c_str());
  std::fflush(err_);
  track(message);
}

void ConsoleRunChannel::put_event(RunEvent event) {
  std::lock_guard lock(mutex_);
  if (event.kind == EVENT_ROW) {
    ++rows_;
    if (print_rows_) {
      // Both streams may share one terminal: take the progress line away first.
      if (progress_drawn_) std::fputs("\r\033[K", err_);
      progress_drawn_ = false;
      std::fprintf(out_, "%s\n", row_json(event.record).c_str());
      std::fflush(out_);
    }
    return;
  }
  last_event_ = std::move(event);
}

void ConsoleRunChannel::clear_progress() {
  std::lock_guard lock(mutex_);
  if (progress_drawn_) std::fputs("\r\033[K", err_);
  progress_drawn_ = false;
}

// Called with the lock held.
void ConsoleRunChannel::track(const std::string& message) {
  if (message.starts_with("===== [")) {
    const size_t close = message.find(']');
    entry_ = message.substr(7, close == std::string::npos ? 0 : close - 7);
    in_source_ = false;
  } else if (message.starts_with("锁定入口：")) {
    in_source_ = true;
    pages_ = 0;
    source_first_fetch_ = counter_.count();
  } else if (message.starts_with("扫描页面：") || message.starts_with("页面获取失败：")) {
    ++pages_;
  } else if (message.starts_with("完成入口：")) {
    in_source_ = false;
  }
  render_progress();
}

void ConsoleRunChannel::draw_progress() {
  std::lock_guard lock(mutex_);
  if (progress_drawn_) std::fputs("\r\033[K", err_);
  progress_drawn_ = false;
  render_progress();
}

// Called with the lock held, on a line without the progress display.
void ConsoleRunChannel::render_progress() {
  if (!progress_ || entry_.empty()) return;
  std::string line = "条目 " + entry_;
  if (in_source_) {
    // Every fetch of the source so far is either a logged page or an article.
    const long long articles = counter_.count() - source_first_fetch_ - pages_;
    line += " | 页面 " + std::to_string(pages_) + " | 文章 " + std::to_string(articles);
  }
  line += " | 已得 " + std::to_string(rows_) + " 行";
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  progress_drawn_ = true;
}

}  // namespace quorvane::cli
