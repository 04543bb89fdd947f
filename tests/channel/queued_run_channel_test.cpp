// The queued run channel: order of both queues across threads, log line stamps, the folder text,
// the notices it turns into lines and events.
#include <gtest/gtest.h>
#include <algorithm>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/channel/event_queue.h"
#include "engine/channel/queued_run_channel.h"
#include "engine/core/text_helpers.h"

namespace quorvane {
namespace {

std::string fixed_clock() {
  return "09:05:03";
}

TEST(QueuedRunChannel, LogStampsTheMessageWithTheTimeOfDay) {
  QueuedRunChannel channel("out", &fixed_clock);
  channel.log("开始采集：1 个条目");
  channel.log("");
  EXPECT_EQ(channel.log_queue.try_take(), "[09:05:03] 开始采集：1 个条目");
  EXPECT_EQ(channel.log_queue.try_take(), "[09:05:03] ");
  EXPECT_EQ(channel.log_queue.try_take(), std::nullopt);
}

TEST(QueuedRunChannel, DefaultClockIsTheLocalTimeOfDay) {
  QueuedRunChannel channel("out");
  const std::string before = now_str();
  channel.log("x");
  const std::string after = now_str();
  const std::optional<std::string> line = channel.log_queue.try_take();
  ASSERT_TRUE(line.has_value());
  ASSERT_EQ(line->size(), std::string("[HH:MM:SS] x").size());
  const std::string stamp = line->substr(1, 8);
  // The stamp was taken between the two readings (a second may tick in between).
  EXPECT_TRUE(stamp == before || stamp == after) << *line;
  EXPECT_EQ(line->substr(9), "] x");
}

TEST(QueuedRunChannel, ResultEventsKeepTheirOrderAndKinds) {
  QueuedRunChannel channel("out", &fixed_clock);
  ArticleRecord first;
  first.article_title = "第一篇";
  ArticleRecord second;
  second.article_title = "第二篇";
  channel.put_event(RunEvent::row(first));
  channel.put_event(RunEvent::row(second));
  channel.put_event(RunEvent::done("out/a.xlsx"));
  const std::vector<RunEvent> events = channel.result_queue.take_all();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, RunEventKind::row);
  EXPECT_EQ(events[0].record, first);
  EXPECT_EQ(events[1].record, second);
  EXPECT_EQ(events[2].kind, RunEventKind::done);
  EXPECT_EQ(events[2].text, "out/a.xlsx");
  EXPECT_EQ(RunEvent::error("磁盘已满").kind, RunEventKind::error);
  EXPECT_TRUE(channel.result_queue.empty());
}

TEST(QueuedRunChannel, OutputFolderTextIsReadAsLastSetUntrimmed) {
  QueuedRunChannel channel(" first ", &fixed_clock);
  EXPECT_EQ(channel.current_output_dir(), " first ");
  channel.set_output_dir("D:\\结果\\ ");
  EXPECT_EQ(channel.current_output_dir(), "D:\\结果\\ ");
}

// The run's notices reach the window as it shows them: logged ones as stamped lines, rows and
// the last word as events; article reads (progress only) as nothing.
TEST(QueuedRunChannel, NoticesBecomeLinesAndEvents) {
  QueuedRunChannel channel("out", &fixed_clock);
  ArticleRecord record;
  record.article_title = "第一篇";
  channel.notify(RunStarted{2, {}});
  channel.notify(ArticleRead{"https://a.edu.cn/1.htm", {1, 1}});
  channel.notify(RowMade{record, {1, 1}, 0});
  channel.notify(RunFinished{"out/a.xlsx", false});
  channel.notify(RunFailed{"磁盘已满"});

  EXPECT_EQ(channel.log_queue.take_all(),
            std::vector<std::string>{"[09:05:03] 开始采集，共 2 条输入。"});
  const std::vector<RunEvent> events = channel.result_queue.take_all();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, RunEventKind::row);
  EXPECT_EQ(events[0].record, record);
  EXPECT_EQ(events[1].kind, RunEventKind::done);
  EXPECT_EQ(events[1].text, "out/a.xlsx");
  EXPECT_EQ(events[2].kind, RunEventKind::error);
  EXPECT_EQ(events[2].text, "磁盘已满");
}

// A resumed run's earlier records become rows of the table after their one log line; a stopped
// run's file arrives as "done" marked stopped; the progress follows every notice.
TEST(QueuedRunChannel, ResumedSourcesStoppedRunsAndProgress) {
  QueuedRunChannel channel("out", &fixed_clock);
  ArticleRecord first, second;
  first.article_title = "旧一";
  second.article_title = "旧二";
  const SourceDefinition source{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}};
  channel.notify(RunStarted{3, {}});
  channel.notify(EntryStarted{1, 3, "学校A"});
  channel.notify(EntrySettled{1, {source}});
  channel.notify(SourceResumed{source, {1, 1}, {first, second}});
  channel.notify(EntryStarted{2, 3, "学校B"});
  channel.notify(EntrySettled{2, {source}});
  channel.notify(SourceLocked{source, {2, 1}});
  channel.notify(PageScanned{"https://a.edu.cn/", {2, 1}});
  channel.notify(ArticleRead{"https://a.edu.cn/1.htm", {2, 1}});
  channel.notify(ArticleFailed{"https://a.edu.cn/2.htm", "超时", {2, 1}});

  const RunProgress progress = channel.progress();
  EXPECT_EQ(progress.entry_index, 2u);
  EXPECT_EQ(progress.entry_count, 3u);
  EXPECT_EQ(progress.entry_name, "学校B");
  EXPECT_EQ(progress.entries_done, 1u);
  EXPECT_EQ(progress.rows, 2u);
  ASSERT_EQ(progress.sources.size(), 1u);
  EXPECT_EQ(progress.sources[0].pages, 1u);
  EXPECT_EQ(progress.sources[0].articles, 2u);

  channel.notify(RunStopped{2});
  channel.notify(RunFinished{"out/b.xlsx", true});
  EXPECT_TRUE(channel.progress().sources.empty());
  EXPECT_EQ(channel.progress().entries_done, 1u);  // a stopped run did not finish its entry
  const std::vector<std::string> lines = channel.log_queue.take_all();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[09:05:03] 沿用上次结果：官网 | 学校A | https://a.edu.cn/ | 2 条"),
            lines.end());
  EXPECT_EQ(lines.back(), "[09:05:03] 采集已停止，已得 2 条记录，照常写出文件。");
  const std::vector<RunEvent> events = channel.result_queue.take_all();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].record, first);
  EXPECT_EQ(events[1].record, second);
  EXPECT_EQ(events[2].kind, RunEventKind::done);
  EXPECT_TRUE(events[2].stopped);
}

TEST(ProgressText, ElapsedTimeInMinutesThenHours) {
  using std::chrono::seconds;
  EXPECT_EQ(elapsed_text(seconds(0)), "00:00");
  EXPECT_EQ(elapsed_text(seconds(754)), "12:34");
  EXPECT_EQ(elapsed_text(seconds(3600 + 62)), "1:01:02");
  EXPECT_EQ(elapsed_text(seconds(-5)), "00:00");
}

TEST(EventQueue, TakeFromAnEmptyQueueGivesNothingAtOnce) {
  EventQueue<int> queue;
  EXPECT_EQ(queue.try_take(), std::nullopt);
  EXPECT_TRUE(queue.take_all().empty());
  queue.put(7);
  EXPECT_FALSE(queue.empty());
  EXPECT_EQ(queue.try_take(), 7);
  EXPECT_TRUE(queue.empty());
}

// Two producers log at once while the consumer drains in many small turns: every line arrives
// once, and each producer's lines arrive in the order it put them.
TEST(QueuedRunChannel, LinesFromTwoThreadsKeepEachThreadsOrder) {
  QueuedRunChannel channel("out", &fixed_clock);
  constexpr int PER_THREAD = 20000;
  std::atomic<int> finished{0};
  auto produce = [&](char name) {
    for (int i = 0; i < PER_THREAD; ++i) channel.log(std::string(1, name) + std::to_string(i));
    ++finished;
  };
  std::thread a(produce, 'a');
  std::thread b(produce, 'b');
  std::vector<std::string> taken;
  for (;;) {
    // Read before draining, so that nothing put before the producers finished is missed.
    const bool producers_done = finished == 2;
    for (int turn = 0; turn < 100; ++turn) {  // one pump turn takes what is there, a bit at most
      std::optional<std::string> line = channel.log_queue.try_take();
      if (!line) break;
      taken.push_back(std::move(*line));
    }
    if (producers_done && channel.log_queue.empty()) break;
    std::this_thread::yield();
  }
  a.join();
  b.join();

  ASSERT_EQ(taken.size(), 2u * PER_THREAD);
  int next_a = 0;
  int next_b = 0;
  for (const std::string& line : taken) {
    ASSERT_TRUE(line.starts_with("[09:05:03] ")) << line;
    const char name = line[11];
    const int index = std::stoi(line.substr(12));
    if (name == 'a') {
      ASSERT_EQ(index, next_a++);
    } else {
      ASSERT_EQ(name, 'b');
      ASSERT_EQ(index, next_b++);
    }
  }
  EXPECT_EQ(next_a, PER_THREAD);
  EXPECT_EQ(next_b, PER_THREAD);
}

}  // namespace
}  // namespace quorvane
