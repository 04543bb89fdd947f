// Several sources at once: the same records in the same order as one after another, never two
// requests to one host at once, each source's log lines in one block after its entry's banner,
// and a stop that ends every source in flight.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stop_token>

#include "engine/channel/queued_run_channel.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "fixture_web.h"
#include "record_printing.h"

namespace quorvane::testing {
namespace {

using ::testing::Gt;
using ::testing::SizeIs;

struct ParallelOutcome {
  RunResult result;
  std::vector<std::string> messages;  // without time stamps
  std::vector<RunEvent> events;
};

// One entry per site; each of the first `again` sites is followed by a second entry for it (a
// school typed twice), so two sources of one host are in flight together.
ParallelOutcome run_over(FixtureWeb& web, long long width, std::stop_source* stop = nullptr,
                         int again = 0) {
  HttpOptions options;
  options.resolve = web.resolve_entries();
  SimpleHttp http(options);
  QueuedRunChannel channel("unused", [] { return std::string("10:00:00"); });
  CollectionEngine engine(http, channel, "http://search.test");
  engine.set_fetcher_factory([options] { return std::make_unique<SimpleHttp>(options); });
  if (stop != nullptr) engine.set_stop_token(stop->get_token());
  std::vector<InputEntry> entries;
  for (int site = 1; site <= web.site_count(); ++site) {
    entries.push_back({"学校" + std::to_string(site), {web.home(site)}});
    if (site <= again) {
      entries.push_back({"学校" + std::to_string(site) + "（复查）", {web.home(site)}});
    }
  }
  RunSettings settings;
  settings.parallel_sources = width;
  ParallelOutcome outcome{engine.collect(entries, settings), {}, {}};
  for (const std::string& line : channel.log_queue.take_all()) {
    outcome.messages.push_back(line.substr(std::string("[10:00:00] ").size()));
  }
  outcome.events = channel.result_queue.take_all();
  return outcome;
}

TEST(ParallelRun, SameRecordsAsOneAfterAnotherAndNoHostServedTwiceAtOnce) {
  FixtureWeb web(16, std::chrono::milliseconds(10));
  const ParallelOutcome sequential = run_over(web, 1, nullptr, 6);
  web.forget_visits();
  const ParallelOutcome parallel = run_over(web, 8, nullptr, 6);

  ASSERT_EQ(sequential.result.end, RunEnd::completed);
  ASSERT_EQ(parallel.result.end, RunEnd::completed);
  ASSERT_THAT(sequential.result.records, SizeIs(Gt(22u)));
  EXPECT_EQ(parallel.result.records, sequential.result.records);
  EXPECT_FALSE(web.any_host_overlap());
  // Every row was handed over, in the order the sources finished.
  EXPECT_THAT(parallel.events, SizeIs(parallel.result.records.size()));
  // The same log lines, in blocks.
  EXPECT_EQ(std::multiset<std::string>(parallel.messages.begin(), parallel.messages.end()),
            std::multiset<std::string>(sequential.messages.begin(), sequential.messages.end()));
}

// Each source's lines form one block: its entry's banner the first time, then "锁定入口：" to
// "完成入口：" with no line of another source in between.
TEST(ParallelRun, EachSourcesLogLinesComeTogetherAfterItsEntrysBanner) {
  FixtureWeb web(12, std::chrono::milliseconds(10));
  const ParallelOutcome outcome = run_over(web, 6);

  ASSERT_EQ(outcome.messages.front(), "开始采集，共 12 条输入。");
  std::set<std::string> banners_seen;
  bool in_block = false;
  for (size_t i = 1; i < outcome.messages.size(); ++i) {
    const std::string& line = outcome.messages[i];
    if (line.starts_with("===== [")) {
      EXPECT_FALSE(in_block) << "banner inside a block: " << line;
      EXPECT_TRUE(banners_seen.insert(line).second) << "banner twice: " << line;
      ASSERT_LT(i + 1, outcome.messages.size());
      EXPECT_TRUE(outcome.messages[i + 1].starts_with("锁定入口：")) << line;
    } else if (line.starts_with("锁定入口：")) {
      EXPECT_FALSE(in_block) << line;
      EXPECT_TRUE(outcome.messages[i - 1].starts_with("===== [") ||
                  outcome.messages[i - 1].starts_with("完成入口："))
          << line;
      in_block = true;
    } else if (line.starts_with("完成入口：")) {
      EXPECT_TRUE(in_block) << line;
      in_block = false;
    } else {
      EXPECT_TRUE(in_block) << "a crawl line outside its block: " << line;
    }
  }
  EXPECT_EQ(banners_seen.size(), 12u);
}

TEST(ParallelRun, StopEndsEverySourceInFlightAndKeepsWhatWasRead) {
  FixtureWeb web(16, std::chrono::milliseconds(40));
  std::stop_source stop;
  FixtureWeb::Clock::time_point stopped_at;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    stopped_at = FixtureWeb::Clock::now();
    stop.request_stop();
  });
  const ParallelOutcome outcome = run_over(web, 4, &stop);
  stopper.join();

  EXPECT_EQ(outcome.result.end, RunEnd::stopped);
  // Each of the 4 sources in flight may send at most the one request it had decided on before
  // the stop; nothing else starts afterwards.
  size_t started_after_stop = 0;
  for (const FixtureWeb::Visit& visit : web.visits())
    started_after_stop += visit.start > stopped_at;
  EXPECT_LE(started_after_stop, 4u);
  EXPECT_LT(web.visits().size(), 16u * 8);  // far from the whole web
  EXPECT_THAT(outcome.events, SizeIs(outcome.result.records.size()));
}

}  // namespace
}  // namespace quorvane::testing
