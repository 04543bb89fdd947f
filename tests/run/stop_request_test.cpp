// A stop requested while a run works: the fetch in progress finishes, no other fetch follows,
// and the records made so far are kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>

#include "engine/platform/utf8_path.h"
#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string A = "https://www.a.edu.cn/";

// The stop is requested from inside the fetcher's on_request hook or before the run starts, so it
// lands at a known request without threads or timing.
class StopRequestTest : public ::testing::Test {
 protected:
  // With the clock fixed at 1 July 2025, the articles dated 20 June are 11 days old on whatever
  // day the tests run.
  void SetUp() override {
    env.engine.set_clock([] { return at(2025, 7, 1, 10); });
    env.engine.set_stop_token(stop.get_token());
    env.fetcher.pages[A] =
        list_page({{A + "info/1.htm", "学校A第一篇", date_beside("2025-06-20")},
                   {A + "info/2.htm", "学校A第二篇", date_beside("2025-06-20")},
                   {A + "info/3.htm", "学校A第三篇", date_beside("2025-06-20")}});
    // The titles must equal the link texts of the list page above: n = 2 gives info/2.htm the
    // title 学校A第二篇.
    for (int n = 1; n <= 3; ++n) {
      env.fetcher.pages[A + "info/" + std::to_string(n) + ".htm"] =
          article_page(std::string("学校A第") +
                           (n == 1   ? "一"
                            : n == 2 ? "二"
                                     : "三") +
                           "篇",
                       "2025-06-20");
    }
  }

  EngineFixture env;
  // Destroyed before env, being declared after it; a token still held there stays valid because it
  // shares ownership of the stop state.
  std::stop_source stop;
};

TEST_F(StopRequestTest, StopDuringAnArticleFetchKeepsWhatWasReadAndFetchesNothingMore) {
  env.fetcher.on_request = [&](const std::string& url) {
    if (url == A + "info/2.htm") stop.request_stop();
  };

  const RunResult result =
      env.engine.collect({{"学校A", {A}}, {"学校B", {"https://b.edu.cn/"}}}, RunSettings{});

  EXPECT_EQ(result.end, RunEnd::stopped);
  // The exact list shows both levels of the stop: info/3.htm of the same source is skipped, and so
  // is the whole of 学校B.
  EXPECT_THAT(env.fetcher.requests, ElementsAre(A, A + "info/1.htm", A + "info/2.htm"));
  ASSERT_EQ(result.records.size(), 2u);
  EXPECT_EQ(result.records[0].article_title, "学校A第一篇");
  EXPECT_EQ(result.records[1].article_title, "学校A第二篇");
  // The rows reached the window too; no placeholder stands for the unfinished source.
  const std::vector<RunEvent> events = env.channel.result_queue.take_all();
  // One event for each record and no done event, which turns up only in the test that goes through
  // env.run().
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].record.article_title, "学校A第二篇");
}

TEST_F(StopRequestTest, StoppedRunIsStillWrittenByItsCaller) {
  const std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) / "quorvane_stop_request_test";
  // Clears what an aborted earlier run left behind, since a failed ASSERT below skips the final
  // remove_all.
  std::filesystem::remove_all(out);
  env.channel.set_output_dir(out.string());
  env.fetcher.on_request = [&](const std::string& url) {
    if (url == A + "info/1.htm") stop.request_stop();
  };

  env.run({{"学校A", {A}}});

  const std::vector<RunEvent> events = env.channel.result_queue.take_all();
  // One record from info/1.htm, then the done event, whose text is the UTF-8 path of the output.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].record.article_title, "学校A第一篇");
  EXPECT_EQ(events[1].kind, RunEventKind::done);
  EXPECT_TRUE(std::filesystem::exists(path_from_utf8(events[1].text)));
  std::filesystem::remove_all(out);
}

TEST_F(StopRequestTest, StopBeforeTheRunFetchesNothing) {
  stop.request_stop();

  const RunResult result = env.engine.collect({{"学校A", {A}}, {"学校C", {}}}, RunSettings{});

  EXPECT_EQ(result.end, RunEnd::stopped);
  EXPECT_THAT(env.fetcher.requests, IsEmpty());
  EXPECT_THAT(result.records, IsEmpty());
  // The opening message still counts both inputs, including 学校C, which has no address.
  EXPECT_THAT(env.messages(),
              ElementsAre("开始采集，共 2 条输入。", "采集已停止，已得 0 条记录，照常写出文件。"));
}

TEST_F(StopRequestTest, StopDuringASearchSendsNoSecondSearchAndMakesNoPlaceholder) {
  // 学校C has no address to fetch, so the hook ignores the URL and stops at whichever request comes
  // first.
  env.fetcher.on_request = [&](const std::string&) { stop.request_stop(); };

  const RunResult result = env.engine.collect({{"学校C", {}}}, RunSettings{});

  EXPECT_EQ(result.end, RunEnd::stopped);
  EXPECT_EQ(env.fetcher.requests.size(), 1u);
  EXPECT_THAT(result.records, IsEmpty());
}

}  // namespace
}  // namespace quorvane::testing
