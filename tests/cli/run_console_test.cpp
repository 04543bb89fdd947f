// The command's one-line progress display on a terminal: per source in flight, the list pages
// read, the articles opened, the entries left unopened as older than the cut-off and the opened
// pages that were no article, as its closing log line tells them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/run_console.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fseek(file, 0, SEEK_END);
  return text;
}

// The progress line drawn last: what follows the last log line and the last erase.
std::string drawn_line(const std::string& err) {
  const std::string erase = "\r\033[K";
  std::string line = err.substr(err.rfind('\n') == std::string::npos ? 0 : err.rfind('\n') + 1);
  const std::size_t at = line.rfind(erase);
  if (at != std::string::npos) line.erase(0, at + erase.size());
  return line;
}

class RunConsoleProgress : public ::testing::Test {
 protected:
  RunConsoleProgress() : out(std::tmpfile()), err(std::tmpfile()) {}
  std::string line() { return drawn_line(contents(err.get())); }

  File out;
  File err;
};

TEST_F(RunConsoleProgress, TheLineShowsOldEntriesSkippedAndSitePagesLeftOut) {
  ASSERT_TRUE(out && err);
  cli::ConsoleObserver console(false, true, out.get(), err.get());
  const SourceDefinition source{"官网", "甲学校", "https://a.edu.cn/", {"a.edu.cn"}};
  console.notify(RunStarted{2, {}});
  console.notify(EntryStarted{1, 2, "甲学校"});
  console.notify(EntrySettled{1, {source}});
  console.notify(SourceLocked{source, {1, 1}});
  console.notify(PageScanned{"https://a.edu.cn/", {1, 1}});
  console.notify(PageScanned{"https://a.edu.cn/xwzx/", {1, 1}});
  console.notify(EntriesSkipped{5, {1, 1}});
  console.notify(PageFailed{"https://a.edu.cn/tzgg/", "HTTP 404", {1, 1}});
  console.notify(EntriesSkipped{2, {1, 1}});
  console.notify(ArticleRead{"https://a.edu.cn/xwzx/1.htm", {1, 1}});
  console.notify(ArticleRead{"https://a.edu.cn/xxgk.htm", {1, 1}});
  console.notify(NotAnArticle{"https://a.edu.cn/xxgk.htm", "介绍页", {1, 1}});
  console.notify(ArticleFailed{"https://a.edu.cn/xwzx/2.htm", "HTTP 500", {1, 1}});
  // Pages read (the failed one is not), articles opened (the failed one is).
  EXPECT_THAT(line(), StartsWith("学校 1/2 甲学校 | 官网 甲学校 | 栏目页 2 | 文章 3 | "
                                 "跳过旧条目 7 | 非文章页 1 | 已得 0 行 | 用时 "));

  // The closing log line tells the same figures; the next school starts from nothing.
  console.notify(SourceFinished{"官网", 1, {1, 1}, CrawlFigures{2, 3, 7, 1}});
  console.notify(EntryStarted{2, 2, "乙学校"});
  EXPECT_THAT(contents(err.get()),
              HasSubstr("完成入口：官网 | 命中 1 条 | 读栏目页 2 页 | 打开文章 3 篇 | "
                        "早于截止日期未打开 7 条 | 非文章页 1 页\n"));
  EXPECT_THAT(line(), StartsWith("学校 2/2 乙学校 | 已得 0 行 | 用时 "));
}

// Sources crawled at once each show their own figures, from their live progress.
TEST_F(RunConsoleProgress, SourcesCrawledAtOnceEachShowTheirFigures) {
  ASSERT_TRUE(out && err);
  cli::ConsoleObserver console(false, true, out.get(), err.get());
  const SourceDefinition first{"官网", "甲学校", "https://a.edu.cn/", {"a.edu.cn"}};
  const SourceDefinition second{"官网", "乙学校", "https://b.edu.cn/", {"b.edu.cn"}};
  console.notify(RunStarted{2, {}});
  console.notify(SourceProgress{1, 2, "甲学校", first, {1, 1}, 4, 9, 12, 2, false});
  console.notify(SourceProgress{2, 2, "乙学校", second, {2, 1}, 3, 6, 5, 1, false});
  EXPECT_THAT(line(), StartsWith("学校 2/2 乙学校 | 官网 甲学校 | 栏目页 4 | 文章 9 | "
                                 "跳过旧条目 12 | 非文章页 2 | 官网 乙学校 | 栏目页 3 | 文章 6 | "
                                 "跳过旧条目 5 | 非文章页 1 | 已得 0 行 | 用时 "));
}

// Without a terminal no line is drawn.
TEST_F(RunConsoleProgress, NoLineWithoutProgress) {
  ASSERT_TRUE(out && err);
  cli::ConsoleObserver console(false, false, out.get(), err.get());
  console.notify(RunStarted{1, {}});
  console.notify(EntryStarted{1, 1, "甲学校"});
  console.notify(EntriesSkipped{5, {1, 1}});
  EXPECT_EQ(contents(err.get()).find("跳过旧条目"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::testing
