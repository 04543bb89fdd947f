// Several sources at once: the same records in the same order as one after another, never two
// requests to one host at once, each source's log lines in one block after its entry's banner,
// a stop that ends every source in flight, and a run cut short that a parallel resume finishes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <thread>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/local_clock.h"
#include "engine/core/text_helpers.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "fixture_web.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "record_printing.h"
#include "session/run_session.h"
#include "test_files.h"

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
std::vector<InputEntry> one_entry_per_site(FixtureWeb& web, int again = 0) {
  std::vector<InputEntry> entries;
  for (int site = 1; site <= web.site_count(); ++site) {
    entries.push_back({"学校" + std::to_string(site), {web.home(site)}});
    if (site <= again) {
      entries.push_back({"学校" + std::to_string(site) + "（复查）", {web.home(site)}});
    }
  }
  return entries;
}

ParallelOutcome run_over(FixtureWeb& web, long long width, std::stop_source* stop = nullptr,
                         int again = 0, bool obey_robots = true) {
  HttpOptions options;
  options.resolve = web.resolve_entries();
  SimpleHttp http(options);
  QueuedRunChannel channel("unused", [] { return std::string("10:00:00"); });
  CollectionEngine engine(http, channel, "http://search.test");
  engine.set_fetcher_factory([options] { return std::make_unique<SimpleHttp>(options); });
  if (stop != nullptr) engine.set_stop_token(stop->get_token());
  const std::vector<InputEntry> entries = one_entry_per_site(web, again);
  RunSettings settings;
  settings.parallel_sources = width;
  settings.obey_robots = obey_robots;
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
  // robots.txt off: the count below is of the pages the sources had decided on, not of the
  // first request each site gets for its robots.txt.
  const ParallelOutcome outcome = run_over(web, 4, &stop, 0, false);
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

// The process dies (as far as the journal can tell) once three sources are finished, with others
// in flight; a resumed run, again several at once, crawls only the sources not finished and
// gives the records of an uninterrupted run, in the same order.
TEST(ParallelRun, ARunCutShortIsResumedInParallelWithTheRecordsOfAnUninterruptedRun) {
  FixtureWeb web(10, std::chrono::milliseconds(10));
  const ParallelOutcome uninterrupted = run_over(web, 1);
  ASSERT_EQ(uninterrupted.result.end, RunEnd::completed);
  const std::vector<InputEntry> entries = one_entry_per_site(web);

  HttpOptions options;
  options.resolve = web.resolve_entries();
  SimpleHttp http(options);
  QueuedRunChannel channel("unused");
  CollectionEngine engine(http, channel, "http://search.test");
  engine.set_fetcher_factory([options] { return std::make_unique<SimpleHttp>(options); });
  RunSettings settings;
  settings.parallel_sources = 4;

  // Sees each notice after the journal has it; stops the run at the third finished source.
  struct DieAfterThreeSources : RunObserver {
    std::stop_source stop;
    std::map<SourceKey, std::string> hosts;
    std::set<std::string> finished_hosts;
    void notify(const RunNotice& notice) override {
      if (const auto* locked = std::get_if<SourceLocked>(&notice)) {
        hosts[locked->key] = get_domain(locked->source.url);
      } else if (const auto* finished = std::get_if<SourceFinished>(&notice)) {
        finished_hosts.insert(hosts.at(finished->key));
        if (finished_hosts.size() == 3) stop.request_stop();
      }
    }
  } first_run;
  ScratchFolder folder;
  const std::filesystem::path journal_file = folder / "journal.sqlite3";
  long long run = 0;
  {
    Journal journal(journal_file);
    run = journal.begin_run(entries, settings, (folder / "out").string(), local_now());
    JournalObserver journalled(journal, run, first_run);
    engine.set_observer(journalled);
    engine.set_stop_token(first_run.stop.get_token());
    ASSERT_EQ(engine.collect(entries, settings).end, RunEnd::stopped);
  }
  ASSERT_GE(first_run.finished_hosts.size(), 3u);
  ASSERT_LT(first_run.finished_hosts.size(), 10u);
  engine.set_observer(channel);
  engine.set_stop_token({});
  web.forget_visits();

  SessionRequest resume{{}, settings, [&] { return (folder / "out").string(); }, journal_file, run};
  run_session(engine, resume);

  const std::vector<RunEvent> events = channel.result_queue.take_all();
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events.back().kind, RunEventKind::done) << events.back().text;
  EXPECT_EQ(Journal(journal_file).records(run), uninterrupted.result.records);
  std::vector<ArticleRecord> shown;
  for (const RunEvent& event : events) {
    if (event.kind == RunEventKind::row) shown.push_back(event.record);
  }
  // Shown as each source finishes: every record once, in the order the sources finished.
  EXPECT_TRUE(std::is_permutation(shown.begin(), shown.end(), uninterrupted.result.records.begin(),
                                  uninterrupted.result.records.end()));
  EXPECT_EQ(shown.size(), uninterrupted.result.records.size());
  for (const FixtureWeb::Visit& visit : web.visits()) {
    EXPECT_FALSE(first_run.finished_hosts.contains(visit.host)) << visit.host;
  }
  EXPECT_FALSE(web.any_host_overlap());
}

}  // namespace
}  // namespace quorvane::testing
