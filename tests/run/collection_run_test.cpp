// Settling an entry's sources and the whole run: log order, rows, the file and the last event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/platform/utf8_path.h"
#include "engine/run/search_query.h"
#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// --- resolve_sources_for_entry ---

struct ResolveCase {
  // May be empty; the sources are then named after the position of their address.
  std::string school;
  std::vector<std::string> addresses;
  std::vector<SourceDefinition> expected;
};

class ResolveSourcesTest : public ::testing::TestWithParam<ResolveCase> {};

// Sources are compared whole and in order, so the order of the addresses decides the order of the
// sources.
TEST_P(ResolveSourcesTest, OneSourcePerDistinctHost) {
  EngineFixture env;
  EXPECT_EQ(env.engine.resolve_sources_for_entry(GetParam().school, GetParam().addresses),
            GetParam().expected);
  // Given addresses are settled from their text alone, without any fetch.
  EXPECT_THAT(env.fetcher.requests, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ResolveSourcesTest,
    ::testing::Values(ResolveCase{"学校A",
                                  {"https://a.edu.cn/x", "https://a.edu.cn/y"},
                                  {{"官网", "学校A", "https://a.edu.cn/x", {"a.edu.cn"}}}},
                      ResolveCase{"a.edu.cn",
                                  {"https://a.edu.cn", "https://www.a.edu.cn"},
                                  {{"官网", "a.edu.cn", "https://a.edu.cn", {"a.edu.cn"}},
                                   {"官网", "a.edu.cn", "https://www.a.edu.cn", {"www.a.edu.cn"}}}},
                      ResolveCase{
                          "学校B",
                          {"http://B.edu.cn:8080/index.jsp"},
                          {{"官网", "学校B", "http://B.edu.cn:8080/index.jsp", {"b.edu.cn"}}}},
                      ResolveCase{"",
                                  {"https:///nohost", "https://a.edu.cn/", "https://a.edu.cn/z",
                                   "https://b.edu.cn/"},
                                  {{"官网", "官网入口2", "https://a.edu.cn/", {"a.edu.cn"}},
                                   {"官网", "官网入口4", "https://b.edu.cn/", {"b.edu.cn"}}}},
                      ResolveCase{"", {}, {}}));

TEST(ResolveSourcesSearchTest, NameAloneGoesToTheSearch) {
  EngineFixture env;
  // The key is built with the engine's own helper, so it matches the requested address including
  // the encoding of the query.
  env.fetcher.pages[search_request_address("http://search.test", "学校C 官网")] =
      "<html><body><h2><a href=\"https://www.c.edu.cn/\">学校C</a></h2></body></html>";

  const auto sources = env.engine.resolve_sources_for_entry("学校C", {});

  EXPECT_EQ(sources, (std::vector<SourceDefinition>{
                         {"官网", "学校C", "https://www.c.edu.cn/", {"www.c.edu.cn"}}}));
  // Two requests go out though only one page is set up; whatever the other returns, a single
  // source comes back.
  EXPECT_THAT(env.fetcher.requests, SizeIs(2));
}

// --- worker_collect ---

class WorkerCollectTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, cleared first in case an aborted run left files behind. It is
  // not created here. For a parameterised test the name contains a slash, which makes out_dir a
  // nested folder.
  void SetUp() override {
    out_dir = fs::path(::testing::TempDir()) /
              ("run_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(out_dir);
    env.channel.set_output_dir(out_dir.string());
    // Every cut-off checked through env.engine counts back from this fixed moment, so the dates in
    // the tests do not age.
    env.engine.set_clock([] { return at(2025, 7, 1, 10); });
  }
  void TearDown() override { fs::remove_all(out_dir); }

  std::vector<RunEvent> events() { return env.channel.result_queue.take_all(); }
  // A folder that was never created counts as empty; the exists() test comes first because
  // is_empty() throws on a missing path.
  bool folder_has_files() { return fs::exists(out_dir) && !fs::is_empty(out_dir); }

  EngineFixture env;
  fs::path out_dir;
};

// Both end in a slash, so a test appends a path directly: A + "info/1.htm".
const std::string A = "https://www.a.edu.cn/";
const std::string B = "https://b.edu.cn/";

// Covers the three outcomes in one run: a source with articles, a source whose page fails, and an
// entry for which the search finds nothing.
TEST_F(WorkerCollectTest, RunLogsInOrderPutsRowsPerSourceAndWritesTheFile) {
  env.fetcher.pages[A] = list_page({{A + "info/1.htm", "学校A第一篇", date_beside("2025-06-21")},
                                    {A + "info/2.htm", "学校A第二篇", date_beside("2025-06-20")}});
  env.fetcher.pages[A + "info/1.htm"] = article_page("学校A第一篇", "2025-06-21", "7");
  env.fetcher.pages[A + "info/2.htm"] = article_page("学校A第二篇", "2025-06-20");
  env.fetcher.failures[B] = "连接被拒绝";
  // The two queries for 学校C fail differently: the first page has no results, the second request
  // fails. Only the failure gets a log line of its own.
  env.fetcher.pages[search_request_address("http://search.test", "学校C 官网")] = "<html></html>";
  env.fetcher.failures[search_request_address("http://search.test", "学校C 学校官网")] = "超时";

  env.run({{"学校A", {A, B}}, {"学校C", {}}}, {30, 80, 12});

  // ElementsAre fixes the number of lines as well as their order. The failed source still reports
  // 命中 1 条 with no article opened, because its placeholder row is counted.
  EXPECT_THAT(
      env.messages(),
      ElementsAre("开始采集，共 2 条输入。",
                  "===== [1/2] 学校A =====", "锁定入口：官网 | 学校A | " + A, "扫描页面：" + A,
                  "完成入口：官网 | 命中 2 条 | 读栏目页 1 页 | 打开文章 2 篇 | "
                  "早于截止日期未打开 0 条 | 非文章页 0 页",
                  "锁定入口：官网 | 学校A | " + B, "页面获取失败：" + B + " | 连接被拒绝",
                  "完成入口：官网 | 命中 1 条 | 读栏目页 0 页 | 打开文章 0 篇 | "
                  "早于截止日期未打开 0 条 | 非文章页 0 页",
                  "===== [2/2] 学校C =====", "搜索候选：学校C 官网", "搜索候选：学校C 学校官网",
                  "搜索失败：学校C 学校官网 | 超时", "未找到可用入口：学校C"));
  const auto evs = events();
  // Two articles, one placeholder for the failed source, one for the entry without a source, then
  // the closing event. ASSERT protects the indexing below.
  ASSERT_THAT(evs, SizeIs(5));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(evs[i].kind, RunEventKind::row);
  EXPECT_EQ(evs[0].record.article_title, "学校A第一篇");
  EXPECT_EQ(evs[0].record.view_count, "7");
  EXPECT_EQ(evs[1].record.article_title, "学校A第二篇");
  EXPECT_EQ(evs[2].record.status, "未抓到有效文章");
  EXPECT_EQ(evs[2].record.source_url, B);
  EXPECT_EQ(evs[3].record, make_entry_placeholder("学校C"));
  EXPECT_EQ(evs[4].kind, RunEventKind::done);
  // The closing event carries the file path as UTF-8 text, so it is converted before any path
  // operation; a plain fs::path would misread it where the native encoding differs.
  EXPECT_EQ(path_from_utf8(evs[4].text).parent_path(), out_dir);
  EXPECT_TRUE(fs::exists(path_from_utf8(evs[4].text)));
}

// What a run does alike in both crawls, the default one and the fixed rules' one.
class WorkerCollectCrawlTest : public WorkerCollectTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  // Goes into the run settings as their fourth value and selects the fixed rules' crawl.
  bool exact() const { return GetParam(); }
};

std::string crawl_name(const ::testing::TestParamInfo<bool>& param_info) {
  return param_info.param ? "ExactRules" : "Default";
}

// The cut-off keeps the time of day: 30 days before the start is 2025-06-01 10:00. An article
// dated 2025-06-01 counts from midnight and is too early, while one dated 2025-06-02 is later.
TEST_P(WorkerCollectCrawlTest, CutoffIsTheStartTimeDaysEarlier) {
  // Started 2025-07-01 10:00 with 30 days: 2025-06-01 is dropped, 2025-06-02 is kept.
  env.fetcher.pages[A] = list_page({{A + "info/2.htm", "学校A第二篇", date_beside("2025-06-02")},
                                    {A + "info/1.htm", "学校A第一篇", date_beside("2025-06-01")}});
  env.fetcher.pages[A + "info/1.htm"] = article_page("学校A第一篇", "2025-06-01");
  env.fetcher.pages[A + "info/2.htm"] = article_page("学校A第二篇", "2025-06-02");

  env.run({{"学校A", {A}}}, {30, 80, 12, exact()});

  const auto evs = events();
  // One row and the closing event: the dropped article leaves no placeholder, since the source did
  // yield an article.
  ASSERT_THAT(evs, SizeIs(2));
  EXPECT_EQ(evs[0].record.article_title, "学校A第二篇");
  EXPECT_EQ(evs[1].kind, RunEventKind::done);
  // The default crawl never opens an entry that its list dates before the cut-off; the fixed
  // rules' crawl reads the date on the page.
  EXPECT_EQ(env.fetcher.count(A + "info/1.htm"), exact() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Crawls, WorkerCollectCrawlTest, ::testing::Values(false, true),
                         crawl_name);

struct DaysCase {
  // Zero puts the cut-off at the start of the run, and a negative number puts it in the future.
  long long days;
  bool exact_rules;
  // Newest first in the default crawl, in list order in the fixed rules' one.
  std::vector<std::string> kept_dates;
};

class WorkerCollectCutoffTest : public WorkerCollectTest,
                                public ::testing::WithParamInterface<DaysCase> {};

TEST_P(WorkerCollectCutoffTest, CutoffKeepsOnlyDaysStartingAfterIt) {
  // The run starts 2025-07-01 10:00; the articles are dated around it, the list shows their
  // dates. The last page shows no date (nor does its entry): the fixed rules' crawl keeps it,
  // the default crawl takes no page without a publication date for an article.
  const std::vector<std::string> dates = {"2025-06-30", "2025-07-01", "2025-07-02", "2025-07-03",
                                          ""};
  std::vector<Link> links;
  for (size_t i = 0; i < dates.size(); ++i) {
    const std::string address = A + "info/1001/" + std::to_string(i) + ".htm";
    const std::string title = "学校A文章" + std::to_string(i);
    // The undated entry gets no text beside its link at all, so neither the list nor the page
    // offers a date.
    links.emplace_back(address, title, dates[i].empty() ? "" : date_beside(dates[i]));
    env.fetcher.pages[address] = article_page(title, dates[i]);
  }
  env.fetcher.pages[A] = list_page(links);

  env.run({{"学校A", {A}}}, {GetParam().days, 80, 12, GetParam().exact_rules});

  // Collects dates in the order the rows were sent, so the comparison checks the sorting as well
  // as the selection.
  std::vector<std::string> kept;
  for (const RunEvent& event : events()) {
    if (event.kind == RunEventKind::row) kept.push_back(event.record.publish_time);
  }
  EXPECT_EQ(kept, GetParam().kept_dates);
}

// One day gives a cut-off of 2025-06-30 10:00, which drops only 2025-06-30. Zero gives 2025-07-01
// 10:00 and also drops the day of the run. Minus one gives 2025-07-02 10:00, leaving 2025-07-03 as
// the only dated article.
INSTANTIATE_TEST_SUITE_P(
    Days, WorkerCollectCutoffTest,
    ::testing::Values(DaysCase{1, false, {"2025-07-03", "2025-07-02", "2025-07-01"}},
                      DaysCase{0, false, {"2025-07-03", "2025-07-02"}},
                      DaysCase{-1, false, {"2025-07-03"}},
                      DaysCase{1, true, {"2025-07-01", "2025-07-02", "2025-07-03", ""}},
                      DaysCase{0, true, {"2025-07-02", "2025-07-03", ""}},
                      DaysCase{-1, true, {"2025-07-03", ""}}),
    [](const ::testing::TestParamInfo<DaysCase>& param_info) {
      // A minus sign is not allowed in a test name, so -1 is spelled out: "MinusDays1Default".
      const long long days = param_info.param.days;
      return (days < 0 ? "MinusDays" + std::to_string(-days) : "Days" + std::to_string(days)) +
             (param_info.param.exact_rules ? "ExactRules" : "Default");
    });

// A name of blanks counts as no name, and an address without a host cannot supply one, so both
// entries are called by their position. With no name there is nothing to search for, and no search
// line is logged.
TEST_F(WorkerCollectTest, DisplayNameFallsBackToHostThenToNumber) {
  env.run({{"  ", {"https:///x"}}, {"", {}}}, {30, 80, 12});

  EXPECT_THAT(env.messages(), ElementsAre("开始采集，共 2 条输入。",
                                          "===== [1/2] 对象1 =====", "未找到可用入口：对象1",
                                          "===== [2/2] 对象2 =====", "未找到可用入口：对象2"));
}

// Two fallbacks apply at once: the entry is shown under its host, while its source is called
// 官网入口1. The row carries the name of the entry.
TEST_F(WorkerCollectTest, DisplayNameIsTheFirstAddressHostForAnUnnamedEntry) {
  env.fetcher.failures[A] = "超时";

  env.run({{"", {A}}}, {30, 80, 12});

  const auto messages = env.messages();
  ASSERT_THAT(messages, SizeIs(5));
  EXPECT_EQ(messages[1], "===== [1/1] www.a.edu.cn =====");
  EXPECT_EQ(messages[2], "锁定入口：官网 | 官网入口1 | " + A);
  const auto evs = events();
  ASSERT_THAT(evs, SizeIs(2));
  EXPECT_EQ(evs[0].record.school_name, "www.a.edu.cn");
}

TEST_F(WorkerCollectTest, FileGoesToTheFolderShownWhenItIsWritten) {
  // Lies inside out_dir, so TearDown removes it too.
  const fs::path later = out_dir / "later";
  // Changes the folder while the run is under way. The file must follow, so the run has to ask for
  // the folder when it writes instead of keeping the one from the start.
  env.fetcher.on_request = [&](const std::string&) { env.channel.set_output_dir(later.string()); };
  env.fetcher.failures[A] = "超时";

  env.run({{"学校A", {A}}}, {30, 80, 12});

  const auto evs = events();
  ASSERT_THAT(evs, SizeIs(2));
  EXPECT_EQ(evs[1].kind, RunEventKind::done);
  EXPECT_EQ(fs::path(evs[1].text).parent_path(), later);
}

class WorkerCollectDaysTest : public WorkerCollectTest,
                              public ::testing::WithParamInterface<long long> {};

// The cut-off is worked out before anything else, so a bad day count leaves no log line, request,
// row or file, only an error that names the number.
TEST_P(WorkerCollectDaysTest, CutoffOutsideTheCalendarIsAnErrorBeforeAnyLogLine) {
  env.run({{"学校A", {A}}}, {GetParam(), 80, 12});

  EXPECT_THAT(env.messages(), IsEmpty());
  const auto evs = events();
  ASSERT_THAT(evs, SizeIs(1));
  EXPECT_EQ(evs[0].kind, RunEventKind::error);
  EXPECT_THAT(evs[0].text, HasSubstr(std::to_string(GetParam())));
  EXPECT_THAT(env.fetcher.requests, IsEmpty());
  EXPECT_FALSE(folder_has_files());
}

// 5,000,000 days is about 13,700 years, which leads far before year 1 or past year 9999. The
// limits of long long also catch careless arithmetic: negating the smallest value overflows.
INSTANTIATE_TEST_SUITE_P(Days, WorkerCollectDaysTest,
                         ::testing::Values(5'000'000LL, -5'000'000LL,
                                           std::numeric_limits<long long>::max(),
                                           std::numeric_limits<long long>::min()));

// An observer that fails on the first scanned page: a failure no step of the crawl guards.
class FailingObserver : public RunObserver {
 public:
  explicit FailingObserver(QueuedRunChannel& inner) : inner_(inner) {}
  void notify(const RunNotice& notice) override {
    // Throws before forwarding, so the scan never reaches the log, while every other notice passes
    // through unchanged.
    if (std::holds_alternative<PageScanned>(notice)) throw std::runtime_error("日志写入失败");
    inner_.notify(notice);
  }

 private:
  // Not owned; the channel must outlive this observer.
  QueuedRunChannel& inner_;
};

TEST_P(WorkerCollectCrawlTest, FailureEscapingTheFirstSourceEndsTheRunWithOneError) {
  FailingObserver failing(env.channel);
  // Built by hand because the observer is fixed at construction, but it shares the fetcher and
  // channel of env, so the usual checks still work. It does not get the fixed clock, and the run
  // ends before any article date matters.
  CollectionEngine engine(env.fetcher, failing, "http://search.test");
  env.fetcher.pages[A] = list_page({{A + "info/1.htm", "学校A第一篇"}});

  worker_collect(engine, {{"学校A", {A, B}}, {"学校D", {"https://d.edu.cn/"}}},
                 {30, 80, 12, exact()}, [this] { return env.channel.current_output_dir(); });

  // The log stops at the first source: no completion line for it, and nothing for B or 学校D. The
  // failure is not treated like a page that cannot be fetched, after which a run goes on.
  EXPECT_THAT(env.messages(), ElementsAre("开始采集，共 2 条输入。", "===== [1/2] 学校A =====",
                                          "锁定入口：官网 | 学校A | " + A));
  const auto evs = events();
  ASSERT_THAT(evs, SizeIs(1));
  EXPECT_EQ(evs[0].kind, RunEventKind::error);
  EXPECT_THAT(evs[0].text, HasSubstr("日志写入失败"));
  // The page was fetched before the notice about it failed; nothing is requested afterwards.
  EXPECT_THAT(env.fetcher.requests, ElementsAre(A));
  EXPECT_FALSE(folder_has_files());
}

// The folder is tested when the run starts; one that breaks during the run fails the write at the
// end, after the rows.
TEST_F(WorkerCollectTest, WriteFailureIsAnErrorAfterTheRows) {
  // The hook below creates a file in this folder, so the folder has to exist first.
  fs::create_directories(out_dir);
  const fs::path blocker = out_dir / "a-file";
  env.channel.set_output_dir((blocker / "sub").string());
  env.fetcher.failures[A] = "超时";
  // Runs at the first request, after the start check has passed. Replacing "a-file" with a regular
  // file makes "a-file/sub" impossible as a folder, so the write at the end must fail.
  env.fetcher.on_request = [&](const std::string&) {
    fs::remove_all(blocker);
    std::ofstream(blocker) << "not a folder";
  };

  env.run({{"学校A", {A}}}, {30, 80, 12});

  const auto evs = events();
  ASSERT_THAT(evs, SizeIs(2));
  // The row was sent before the write was tried and stays valid; the error takes the place of the
  // closing done event.
  EXPECT_EQ(evs[0].kind, RunEventKind::row);
  EXPECT_EQ(evs[1].kind, RunEventKind::error);
  EXPECT_FALSE(evs[1].text.empty());
}

}  // namespace
}  // namespace quorvane::testing
