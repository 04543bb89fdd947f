// The command's side of script-filled counts: `run` makes the display call by default and not
// with --no-script-counts; `inspect` shows the call it would make and makes it with
// --fetch-counts, for a URL only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_runner.h"
#include "count_site.h"
#include "loopback_server.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string HOST = "www.delta.edu.cn";
const std::string ARTICLE_PATH = "/info/1002/12069.htm";
const std::string TITLE = "关于做好本学期期末考试工作的通知";

std::string article_page(const std::string& count_markup) {
  return "<html><head><title>" + TITLE + "</title></head><body><h1>" + TITLE +
         "</h1><div class=\"info\">发布时间：2026-12-01 阅读次数：" + count_markup +
         "</div><p>各学院：现将期末考试安排通知如下。</p></body></html>";
}

class ScriptCountsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoints.install(server);
    endpoints.set_count(HOST, "12069", "4321");
    endpoints.set_count("127.0.0.1", "12069", "4321");
    const std::string page =
        article_page("<script>_showDynClicks(\"wbnews\", 1678356194, 12069)</script>");
    for (const std::string& host : {HOST, std::string("127.0.0.1")}) {
      server.add(host, ARTICLE_PATH, FixturePage(200, page));
      server.add(host, "/",
                 FixturePage(200, "<html><body><ul><li><a href=\"" + ARTICLE_PATH + "\">" + TITLE +
                                      "</a></li></ul></body></html>"));
    }
    port = server.start();
    // The server's port tells this test process's folder apart from another's.
    out_dir = fs::path(::testing::TempDir()) / ("quorvane_script_counts_" + std::to_string(port));
  }
  void TearDown() override {
    fs::remove_all(out_dir);
    EXPECT_EQ(endpoints.counting_requests(), 0);
  }

  CommandResult run(const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {
        "run",         "--rows",
        "--days",      "40000",
        "--max-pages", "1",
        "--out",       out_dir.string(),
        "--resolve",   HOST + ":" + std::to_string(port) + ":127.0.0.1"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run_cli(arguments, "测试学校 http://" + HOST + ":" + std::to_string(port) + "/\n");
  }

  std::string local(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  LoopbackServer server;
  CountEndpoints endpoints;
  int port = 0;
  fs::path out_dir;
};

TEST_F(ScriptCountsCommand, RunReadsTheCountByDefaultAndNotWhenSwitchedOff) {
  const CommandResult on = run({});
  ASSERT_EQ(on.exit_code, 0) << on.err;
  EXPECT_THAT(on.out, HasSubstr("\"view_count\":\"4321\""));
  EXPECT_THAT(on.out, HasSubstr("阅读次数：4321"));
  EXPECT_EQ(endpoints.display_requests(), 1);

  const CommandResult off = run({"--no-script-counts"});
  ASSERT_EQ(off.exit_code, 0) << off.err;
  EXPECT_THAT(off.out, HasSubstr("\"view_count\":\"\""));
  EXPECT_EQ(endpoints.display_requests(), 1);
}

TEST_F(ScriptCountsCommand, InspectShowsTheCallAndMakesItOnlyWhenAsked) {
  const std::string call = local(
      "/system/resource/code/news/click/dynclicks.jsp?clickid=12069&"
      "owner=1678356194&clicktype=wbnews");

  const CommandResult shown = run_cli({"inspect", local(ARTICLE_PATH)});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\"script_count\":{\"system\":\"dynclicks\",\"written\":"
                                   "\"_showDynClicks(\\\"wbnews\\\", 1678356194, 12069)\","
                                   "\"method\":\"GET\",\"url\":\"" +
                                   call + "\",\"needed\":true,\"fetched\":false}"));
  EXPECT_THAT(shown.out, HasSubstr("\"view_count\":\"\""));
  EXPECT_EQ(endpoints.display_requests(), 0);

  const CommandResult fetched = run_cli({"inspect", local(ARTICLE_PATH), "--fetch-counts"});
  ASSERT_EQ(fetched.exit_code, 0) << fetched.err;
  EXPECT_THAT(fetched.out, HasSubstr("\"needed\":true,\"fetched\":true,\"value\":\"4321\","
                                     "\"text\":\"阅读次数：4321\",\"problem\":\"\"}"));
  EXPECT_THAT(fetched.out, HasSubstr("\"view_count\":\"4321\""));
  EXPECT_THAT(fetched.out, HasSubstr("\"status\":\"已抓到\""));
  EXPECT_EQ(endpoints.display_requests(), 1);
}

TEST_F(ScriptCountsCommand, InspectOfAPageThatShowsItsCountOrNoCall) {
  server.add("127.0.0.1", "/shown.htm",
             FixturePage(200, article_page("<script>_showDynClicks(\"wbnews\", 1, 12069)</script>"
                                           "<span id=\"dynclicks_wbnews_12069_1\">77</span>")));
  server.add("127.0.0.1", "/plain.htm", FixturePage(200, article_page("")));

  const CommandResult shown = run_cli({"inspect", local("/shown.htm"), "--fetch-counts"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\"needed\":false,\"fetched\":false}"));
  EXPECT_THAT(shown.out, HasSubstr("\"view_count\":\"77\""));

  const CommandResult plain = run_cli({"inspect", local("/plain.htm"), "--fetch-counts"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_THAT(plain.out, HasSubstr("\"script_count\":null"));
  EXPECT_EQ(endpoints.display_requests(), 0);
}

TEST_F(ScriptCountsCommand, FetchCountsNeedsAUrl) {
  const fs::path file = fs::path(::testing::TempDir()) /
                        ("quorvane_script_count_page_" + std::to_string(port) + ".html");
  { std::ofstream(file) << article_page("<script>_showDynClicks(\"wbnews\", 1, 12069)</script>"); }
  const CommandResult refused = run_cli({"inspect", file.string(), "--fetch-counts"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_THAT(refused.err, HasSubstr("--fetch-counts applies to a URL"));

  const CommandResult based =
      run_cli({"inspect", file.string(), "--base", "https://www.e.edu.cn" + ARTICLE_PATH});
  ASSERT_EQ(based.exit_code, 0) << based.err;
  EXPECT_THAT(based.out, HasSubstr("\"url\":\"https://www.e.edu.cn/system/resource/code/news/click/"
                                   "dynclicks.jsp?clickid=12069&owner=1&clicktype=wbnews\""));
  fs::remove(file);
  EXPECT_EQ(endpoints.display_requests(), 0);
}

}  // namespace
}  // namespace quorvane::testing
