// A whole run as the window and the command start it, with its journal: the output folder is
// tested before any fetch, every record is in the journal before anyone sees it, a stopped run is
// written, a failed write leaves the records for export, and a run cut short is finished by a
// resumed run with exactly the records of an uninterrupted one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stop_token>

#include "engine/platform/utf8_path.h"
#include "engine_fixture.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "session/journal_export.h"
#include "session/run_session.h"
#include "site_builder.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

const std::vector<std::string> SITES = {"https://www.a.edu.cn/", "https://www.b.edu.cn/",
                                        "https://www.c.edu.cn/"};

class SessionJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& site : SITES) {
      std::vector<Link> links;
      for (int n = 1; n <= 3; ++n) {
        const std::string title = site.substr(12, 1) + "校第" + std::to_string(n) + "篇通知";
        links.emplace_back(site + "info/" + std::to_string(n) + ".htm", title,
                           date_beside("2025-06-2" + std::to_string(n)));
        fetcher.pages[site + "info/" + std::to_string(n) + ".htm"] =
            article_page(title, "2025-06-2" + std::to_string(n));
      }
      fetcher.pages[site] = list_page(links);
    }
    engine.set_clock([] { return at(2025, 7, 1, 10); });
  }

  std::vector<InputEntry> entries() const {
    return {{"学校A", {SITES[0]}}, {"学校B", {SITES[1], SITES[2]}}, {"学校无", {}}};
  }
  SessionRequest request() {
    return {entries(), RunSettings{}, [this] { return out.string(); }, journal_file, std::nullopt};
  }
  // What the channel was told last: the written file, or the failure.
  RunEvent last_event() {
    std::vector<RunEvent> events = channel.result_queue.take_all();
    return events.empty() ? RunEvent::error("no event") : events.back();
  }

  ScratchFolder folder;
  fs::path out = folder / "out";
  fs::path journal_file = folder / "journal.sqlite3";
  FakeFetcher fetcher;
  QueuedRunChannel channel{"unused", [] { return std::string(LOG_TIME); }};
  CollectionEngine engine{fetcher, channel, "http://search.test"};
};

// Folders that cannot take the file: the run fails at once with the writer's own message, before
// its opening line and before any fetch or journal entry.
struct BadFolder {
  const char* name;
  std::string (*make)(const fs::path& scratch);
  const char* message;
};

class OutputFolderFirstTest : public SessionJournalTest,
                              public ::testing::WithParamInterface<BadFolder> {};

TEST_P(OutputFolderFirstTest, IsRefusedBeforeAnyFetch) {
  const std::string bad = GetParam().make(folder.path());
  SessionRequest req = request();
  req.output_folder = [bad] { return bad; };
  const auto start = std::chrono::steady_clock::now();

  run_session(engine, req);

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_THAT(fetcher.requests, IsEmpty());
  EXPECT_THAT(channel.log_queue.take_all(), IsEmpty());
  const RunEvent event = last_event();
  EXPECT_EQ(event.kind, RunEventKind::error);
  EXPECT_THAT(event.text, HasSubstr(GetParam().message));
  EXPECT_FALSE(fs::exists(journal_file));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OutputFolderFirstTest,
    ::testing::Values(BadFolder{"UnderAFile",
                                [](const fs::path& scratch) {
                                  std::ofstream(scratch / "blocker") << "x";
                                  return (scratch / "blocker" / "sub").string();
                                },
                                "无法创建输出文件夹"},
                      BadFolder{"IsAFile",
                                [](const fs::path& scratch) {
                                  std::ofstream(scratch / "file") << "x";
                                  return (scratch / "file").string();
                                },
                                "无法创建输出文件夹"}),
    [](const ::testing::TestParamInfo<BadFolder>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(SessionJournalTest, EveryRecordIsInTheJournalBeforeTheTableSeesIt) {
  // Looks into the journal, through a connection of its own, each time a row reaches it.
  struct Checker : RunObserver {
    fs::path file;
    RunObserver* next = nullptr;
    int rows_checked = 0;
    void notify(const RunNotice& notice) override {
      if (const auto* row = std::get_if<RowMade>(&notice)) {
        Journal look(file);
        const std::vector<ArticleRecord> kept = look.records(look.last_unfinished_run()->id);
        EXPECT_NE(std::find(kept.begin(), kept.end(), row->record), kept.end());
        ++rows_checked;
      }
      next->notify(notice);
    }
  } checker;
  checker.file = journal_file;
  checker.next = &channel;
  engine.set_observer(checker);

  run_session(engine, request());

  EXPECT_EQ(checker.rows_checked, 10);  // 3 sites x 3 articles, and the placeholder
  const RunEvent event = last_event();
  ASSERT_EQ(event.kind, RunEventKind::done) << event.text;
  Journal journal(journal_file);
  EXPECT_FALSE(journal.last_unfinished_run());
  const std::optional<JournalRun> run = journal.find_run(1);
  EXPECT_EQ(run->state, JournalRunState::written);
  EXPECT_EQ(run->end_text, event.text);
  EXPECT_EQ(run->record_count, 10u);
}

TEST_F(SessionJournalTest, AStoppedRunWritesItsRowsSoFarAndSaysItStopped) {
  std::stop_source stop;
  engine.set_stop_token(stop.get_token());
  fetcher.on_request = [&](const std::string& url) {
    if (url == SITES[1]) stop.request_stop();
  };

  run_session(engine, request());

  const std::vector<std::string> lines = channel.log_queue.take_all();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "[10:00:00] 采集已停止，已得 3 条记录，照常写出文件。");
  const RunEvent event = last_event();
  ASSERT_EQ(event.kind, RunEventKind::done) << event.text;
  EXPECT_TRUE(event.stopped);
  EXPECT_TRUE(fs::is_regular_file(path_from_utf8(event.text)));
  EXPECT_EQ(Journal(journal_file).find_run(1)->state, JournalRunState::written);
}

TEST_F(SessionJournalTest, AFailedWriteLeavesTheRecordsInTheJournalAndSaysHowToExportThem) {
  // The folder is fine at the start and gone, replaced by a file, when the run writes.
  fetcher.on_request = [&](const std::string& url) {
    if (url != SITES[2]) return;
    fs::remove_all(out);
    std::ofstream(out) << "x";
  };

  run_session(engine, request());

  const RunEvent event = last_event();
  ASSERT_EQ(event.kind, RunEventKind::error);
  EXPECT_THAT(event.text, HasSubstr("无法创建输出文件夹"));
  EXPECT_THAT(event.text, HasSubstr("10 条记录已保存在采集日志“" + journal_file.string()));
  EXPECT_THAT(event.text,
              HasSubstr("quorvane-cli export --journal \"" + journal_file.string() + "\" --run 1"));
  EXPECT_EQ(Journal(journal_file).last_unfinished_run()->state, JournalRunState::unwritten);

  const fs::path elsewhere = folder / "elsewhere";
  const std::string path = export_journal_run(journal_file, 1, elsewhere.string());
  EXPECT_TRUE(fs::is_regular_file(path_from_utf8(path)));
  EXPECT_EQ(path_from_utf8(path).parent_path(), elsewhere);
  EXPECT_FALSE(Journal(journal_file).last_unfinished_run());
}

TEST_F(SessionJournalTest, AJournalThatIsNotOursFailsTheRunBeforeAnyFetch) {
  std::ofstream(journal_file) << "not a journal";

  run_session(engine, request());

  EXPECT_THAT(fetcher.requests, IsEmpty());
  const RunEvent event = last_event();
  ASSERT_EQ(event.kind, RunEventKind::error);
  EXPECT_THAT(event.text, HasSubstr("不是本程序的采集日志数据库"));
  EXPECT_EQ(read_file(journal_file), "not a journal");
}

// The first run dies after its second source's rows are in the journal (the process is gone:
// nothing marks the run); the resumed run fetches only the rest and gives the records of an
// uninterrupted run, in the same order, to its file and its journal.
TEST_F(SessionJournalTest, AResumedRunGivesExactlyTheRecordsOfAnUninterruptedRun) {
  std::vector<ArticleRecord> uninterrupted;
  {
    FakeFetcher other = fetcher;
    QueuedRunChannel quiet{"unused"};
    CollectionEngine fresh(other, quiet, "http://search.test");
    fresh.set_clock([] { return at(2025, 7, 1, 10); });
    uninterrupted = fresh.collect(entries(), RunSettings{}).records;
  }
  ASSERT_EQ(uninterrupted.size(), 10u);

  long long run = 0;
  {
    Journal journal(journal_file);
    run = journal.begin_run(entries(), RunSettings{}, out.string(), at(2025, 7, 1, 9));
    JournalObserver journal_first(journal, run, channel);
    std::stop_source stop;
    engine.set_observer(journal_first);
    engine.set_stop_token(stop.get_token());
    fetcher.on_request = [&](const std::string& url) {
      if (url == SITES[2]) stop.request_stop();  // the death, as far as the journal can tell
    };
    engine.collect(entries(), RunSettings{});
    engine.set_observer(channel);
  }
  fetcher.requests.clear();
  fetcher.on_request = nullptr;
  engine.set_stop_token({});
  engine.set_clock([] { return at(2026, 1, 1); });  // later: the first start must count
  channel.log_queue.take_all();
  channel.result_queue.take_all();

  SessionRequest resume = request();
  resume.entries.clear();
  resume.resume_run = run;
  run_session(engine, resume);

  const std::vector<RunEvent> events = channel.result_queue.take_all();
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events.back().kind, RunEventKind::done) << events.back().text;
  std::vector<ArticleRecord> shown;
  for (const RunEvent& event : events) {
    if (event.kind == RunEventKind::row) shown.push_back(event.record);
  }
  EXPECT_EQ(shown, uninterrupted);
  EXPECT_EQ(Journal(journal_file).records(run), uninterrupted);
  // Sites A and B were finished: only C (its crawl was cut short) and the search for the name
  // alone, which the first run never reached, are fetched.
  for (const std::string& url : fetcher.requests) {
    EXPECT_TRUE(url.starts_with(SITES[2]) || url.starts_with("http://search.test/")) << url;
  }
  EXPECT_EQ(fetcher.count(SITES[2]), 1);
  EXPECT_EQ(Journal(journal_file).find_run(run)->state, JournalRunState::written);
}

}  // namespace
}  // namespace quorvane::testing
