// Where the crawl reads a count that the page's script shows: only for an article it keeps whose
// count is empty, once per article and run, never after a stop, never when switched off; a
// failure is logged and the article kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stop_token>

#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string START = "https://www.a.edu.cn/";
const std::string DISPLAY = START + "system/resource/code/news/click/dynclicks.jsp";

std::string art(int n) {
  return START + "info/1001/" + std::to_string(n) + ".htm";
}

std::string display(int n) {
  return DISPLAY + "?clickid=" + std::to_string(n) + "&owner=9&clicktype=wbnews";
}

// An article whose count only its script shows, or, with `shown`, one that writes it.
std::string article(const std::string& title, const std::string& date, int id,
                    const std::string& shown = "") {
  const std::string count =
      shown.empty() ? "<script>_showDynClicks(\"wbnews\", 9, " + std::to_string(id) + ")</script>"
                    : shown;
  return "<html><body><h1>" + title + "</h1><div class=\"info\">发布时间：" + date + " 浏览次数：" +
         count + "</div><p>正文内容。</p></body></html>";
}

// A list of the school's: the given entries, their dates beside them, and below them one published
// before the cut-off, which the crawl leaves unopened.
std::string school_list(const std::string& title) {
  return list_page({{art(1), title, date_beside("2025-06-20")},
                    {art(99), "关于上学期期末考试安排的通知", date_beside("2025-01-08")}});
}

class CrawlerScriptCountsTest : public ::testing::Test {
 protected:
  CrawlResult crawl(const RunSettings& settings = {30, 80, 12}) {
    return env.engine.crawl_source("学校A", {"官网", "学校A官网", START, {"www.a.edu.cn"}},
                                   at(2025, 6, 1, 10), settings);
  }
  std::vector<std::string> sent_urls() const {
    std::vector<std::string> out;
    for (const ScriptRequest& request : env.fetcher.sent) out.push_back(request.url);
    return out;
  }

  EngineFixture env;
};

TEST_F(CrawlerScriptCountsTest, OnlyKeptArticlesWithAnEmptyCountAreAsked) {
  // The list shows the articles' dates: the second one's page was edited lately, it was
  // published last year; the last entry is the first one again, under another address.
  env.fetcher.pages[START] =
      list_page({{art(1), "本月发布且只由脚本显示浏览量", date_beside("2025-06-20")},
                 {art(2), "去年发布的旧文章不必再问", date_beside("2025-06-20")},
                 {art(3), "页面自己写着浏览次数的文章", date_beside("2025-06-20")},
                 {art(4), "本月发布且只由脚本显示浏览量", date_beside("2025-06-20")}});
  env.fetcher.pages[art(1)] = article("本月发布且只由脚本显示浏览量", "2025-06-20", 1);
  env.fetcher.pages[art(2)] = article("去年发布的旧文章不必再问", "2024-06-20", 2);
  env.fetcher.pages[art(3)] = article("页面自己写着浏览次数的文章", "2025-06-20", 3, "88");
  env.fetcher.pages[art(4)] = article("本月发布且只由脚本显示浏览量", "2025-06-20", 4);  // repeat
  env.fetcher.replies[display(1)] = {200, "text/html", "2168"};

  const std::vector<ArticleRecord> records = crawl().records;

  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].view_count, "2168");
  EXPECT_EQ(records[0].view_text_raw, "浏览次数：2168");
  EXPECT_EQ(records[0].status, "已抓到");
  EXPECT_EQ(records[0].note, "已识别公开浏览数字");
  EXPECT_EQ(records[1].view_count, "88");
  EXPECT_THAT(sent_urls(), ElementsAre(display(1)));
}

TEST_F(CrawlerScriptCountsTest, SwitchedOffTheCrawlIsWhatItWasWithout) {
  env.fetcher.pages[START] = school_list("本月发布且只由脚本显示浏览量");
  env.fetcher.pages[art(1)] = article("本月发布且只由脚本显示浏览量", "2025-06-20", 1);
  env.fetcher.replies[display(1)] = {200, "text/html", "2168"};
  RunSettings off{30, 80, 12};
  off.script_counts = false;

  const std::vector<ArticleRecord> records = crawl(off).records;

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].view_count, "");
  EXPECT_EQ(records[0].status, "已抓到（疑似有浏览字段但未识别）");
  EXPECT_THAT(env.fetcher.sent, IsEmpty());
  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, art(1)));
  EXPECT_THAT(env.messages(),
              ElementsAre("扫描页面：" + START,
                          "完成入口：官网 | 命中 1 条 | 读栏目页 1 页 | 打开文章 1 篇 | "
                          "早于截止日期未打开 1 条 | 非文章页 0 页"));
}

TEST_F(CrawlerScriptCountsTest, AFailedCallIsLoggedAndTheArticleKept) {
  env.fetcher.pages[START] = school_list("显示接口失败的文章标题");
  env.fetcher.pages[art(1)] = article("显示接口失败的文章标题", "2025-06-20", 1);
  env.fetcher.failures[display(1)] = "无法连接服务器：refused";

  const std::vector<ArticleRecord> records = crawl().records;

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].view_count, "");
  EXPECT_EQ(records[0].status, "已抓到（疑似有浏览字段但未识别）");
  EXPECT_THAT(env.messages(),
              ElementsAre("扫描页面：" + START,
                          "脚本浏览量读取失败：" + art(1) + " | " + display(1) +
                              " | 无法连接服务器：refused",
                          "完成入口：官网 | 命中 1 条 | 读栏目页 1 页 | "
                          "打开文章 1 篇 | 早于截止日期未打开 1 条 | 非文章页 0 页"));
}

TEST_F(CrawlerScriptCountsTest, AStopDuringTheArticleFetchMakesNoCall) {
  std::stop_source stop;
  env.engine.set_stop_token(stop.get_token());
  env.fetcher.pages[START] = school_list("本月发布且只由脚本显示浏览量");
  env.fetcher.pages[art(1)] = article("本月发布且只由脚本显示浏览量", "2025-06-20", 1);
  env.fetcher.on_request = [&](const std::string& url) {
    if (url == art(1)) stop.request_stop();
  };

  const CrawlResult result = crawl();

  EXPECT_THAT(env.fetcher.sent, IsEmpty());
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].article_url, art(1));
  EXPECT_EQ(result.records[0].view_count, "");
}

TEST_F(CrawlerScriptCountsTest, EachArticleIsAskedOncePerRun) {
  // Two entries of the same site: the article is read twice in a run, its count asked once.
  env.engine.set_clock([] { return at(2025, 7, 1, 10); });
  env.fetcher.pages[START] = school_list("两个栏目都发布的同一篇文章");
  env.fetcher.pages[art(1)] = article("两个栏目都发布的同一篇文章", "2025-06-20", 1);
  env.fetcher.replies[display(1)] = {200, "text/html", "5"};
  const InputEntry entry{"学校A", {START}};

  for (int run = 0; run < 2; ++run) {
    const RunResult result = env.engine.collect({entry, entry}, RunSettings{});
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0].view_count, "5");
    EXPECT_EQ(result.records[1].view_count, "5");
  }
  EXPECT_EQ(env.fetcher.sent.size(), 2u);  // once in each run
}

}  // namespace
}  // namespace quorvane::testing
