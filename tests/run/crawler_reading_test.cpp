// The crawl reads article pages as a person reads them by default: the headline, the date and
// the count that decide the title key, the age test and the record fields. The same pages read
// by the fixed page rules show what each correction changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;

const std::string START = "https://www.a.edu.cn/";
const std::string COLUMN = "通知公告";

std::string art(int n) {
  return START + "info/" + std::to_string(1000 + n) + ".htm";
}

// A page of the "通知公告" column: the column's name in the navigation and in the page's h1, the
// article's own headline in a block of another class, then its meta line and body.
std::string column_article(const std::string& headline, const std::string& meta) {
  return "<html><head><title>" + headline + "-" + COLUMN +
         "-学校A</title></head><body><div class=\"nav\"><a href=\"/xw/\">学校新闻</a><a "
         "href=\"/tzgg/\">" +
         COLUMN + "</a></div><h1>" + COLUMN + "</h1><div class=\"article\"><div class=\"bt\">" +
         headline + "</div><div class=\"sj\">" + meta +
         "</div><div class=\"content\"><p>为做好相关工作，现将有关事项通知如下。</p><p>"
         "各单位请按要求认真落实。</p></div></div></body></html>";
}

class CrawlerReadingTest : public ::testing::TestWithParam<bool> {
 protected:
  // The column's next entry, published before the cut-off: the default crawl leaves it unopened
  // by its list date, the fixed rules' crawl drops it by its page's.
  Link older_entry() {
    env.fetcher.pages[art(9)] =
        column_article("关于2025年寒假放假安排的通知", "发布时间：2025-01-10 浏览次数：90");
    return {art(9), "关于2025年寒假放假安排的通知", date_beside("2025-01-10")};
  }

  std::vector<ArticleRecord> crawl() {
    return env.engine
        .crawl_source("学校A", {"官网", "学校A官网", START, {"www.a.edu.cn"}}, at(2025, 6, 1, 10),
                      {30, 80, 12, /*exact_rules=*/GetParam()})
        .records;
  }
  bool exact() const { return GetParam(); }

  EngineFixture env;
};

TEST_P(CrawlerReadingTest, ArticlesWhoseH1IsTheColumnNameAreNotMerged) {
  const std::vector<std::string> headlines = {
      "关于2025年暑假放假安排的通知", "关于开展校园安全大检查的通知", "关于举办第十届运动会的通知"};
  // The column's list, newest first.
  std::vector<Link> links;
  for (int n = 0; n < 3; ++n) {
    const std::string date = "2025-06-2" + std::to_string(2 - n);
    links.emplace_back(art(n), headlines[n], date_beside(date));
    env.fetcher.pages[art(n)] =
        column_article(headlines[n], "发布时间：" + date + " 浏览次数：3" + std::to_string(n));
  }
  env.fetcher.pages[START] = list_page(links);

  const std::vector<ArticleRecord> records = crawl();

  if (exact()) {
    // One title key for the three: the first is kept, the other two are dropped as repeats.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].article_title, COLUMN);
  } else {
    ASSERT_EQ(records.size(), 3u);
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(records[n].article_title, headlines[n]);
      EXPECT_EQ(records[n].publish_time, "2025-06-2" + std::to_string(2 - n));
      EXPECT_EQ(records[n].view_count, "3" + std::to_string(n));
    }
  }
}

TEST_P(CrawlerReadingTest, TheVisiblePublicationLineDecidesTheAgeTest) {
  // The description names an event date long before the cut-off; the page says when it was
  // published.
  env.fetcher.pages[START] = list_page(
      {{art(1), "学校举办2024年校园开放日活动", date_beside("2025-06-20")}, older_entry()});
  env.fetcher.pages[art(1)] =
      "<html><head><title>学校举办2024年校园开放日活动</title><meta name=\"description\" "
      "content=\"活动于2024-01-06举行\"></head><body><h1>学校举办2024年校园开放日活动</h1>"
      "<div class=\"info\">发布时间：2025-06-20</div><p>活动于2024年1月6日举行，欢迎参加。</p>"
      "</body></html>";

  const std::vector<ArticleRecord> records = crawl();

  ASSERT_EQ(records.size(), 1u);
  if (exact()) {
    EXPECT_EQ(records[0].status, "未抓到有效文章");  // dropped as old: the placeholder
  } else {
    EXPECT_EQ(records[0].article_title, "学校举办2024年校园开放日活动");
    EXPECT_EQ(records[0].publish_time, "2025-06-20");
  }
}

TEST_P(CrawlerReadingTest, AYearAfterAnEmptyCountIsNoCount) {
  // The count's span is filled by a script in a browser; the body's first words are a year.
  env.fetcher.pages[START] = list_page(
      {{art(1), "关于公布2021年评审结果的通知", date_beside("2025-06-20")}, older_entry()});
  env.fetcher.pages[art(1)] =
      "<html><body><h1>关于公布2021年评审结果的通知</h1><div class=\"info\">发布时间：2025-06-20 "
      "浏览次数：<span "
      "id=\"clicks\"></span></div><p>2021年度评审结果已公示，详见附件。</p></body></html>";

  const std::vector<ArticleRecord> records = crawl();

  ASSERT_EQ(records.size(), 1u);
  if (exact()) {
    EXPECT_EQ(records[0].view_count, "2021");
  } else {
    EXPECT_EQ(records[0].view_count, "");
    EXPECT_EQ(records[0].status, "已抓到（疑似有浏览字段但未识别）");
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, CrawlerReadingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "ExactRules" : "Person");
                         });

}  // namespace
}  // namespace quorvane::testing
