// The source crawler against an in-memory site: scan order, bounds, candidates, the article
// rules, records and log lines, with article pages read by the fixed page rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string START = "https://www.a.edu.cn/";
const std::vector<std::string> WHITELIST = {"www.a.edu.cn"};

// Numbers start at 1000, so art(1) is info/1001.htm and art(120) is info/1120.htm. The tests use
// these paths wherever a link must be taken as an article.
std::string art(int n) {
  return START + "info/" + std::to_string(1000 + n) + ".htm";
}
std::string art_title(int n) {
  return "学校第" + std::to_string(n) + "篇文章";
}
// The link carries no date, so a date in the record can only come from the article page.
Link art_link(int n) {
  return {art(n), art_title(n)};
}

// A test fills env.fetcher.pages, may change cutoff, and only then calls crawl(). What happened is
// read back from env: the fetched addresses in order and the log lines. GoogleTest builds a new
// fixture object for each test, so pages and messages do not carry over between tests, but two
// crawls within one test share them.
class CrawlerTest : public ::testing::Test {
 protected:
  // Returns the records alone. The cut-off and the choice of page rules come from the fixture's
  // fields, so a derived test can change them without another parameter. The defaults, 80 articles
  // and 12 pages, are wide enough that tests not about the bounds do not reach them.
  std::vector<ArticleRecord> crawl(long long max_articles = 80, long long max_pages = 12,
                                   const std::string& start = START,
                                   const std::vector<std::string>& whitelist = WHITELIST) {
    return env.engine
        .crawl_source("学校A", {"官网", "学校A官网", start, whitelist}, cutoff,
                      {30, max_articles, max_pages, exact_rules})
        .records;
  }
  // The default date, 2025-06-10, lies after the fixture's cut-off of 2025-06-01 10:00, so an
  // article added without a date passes the age test.
  void add_article(int n, const std::string& date = "2025-06-10") {
    env.fetcher.pages[art(n)] = article_page(art_title(n), date);
  }
  std::vector<std::string> titles(const std::vector<ArticleRecord>& records) {
    std::vector<std::string> out;
    for (const ArticleRecord& r : records) out.push_back(r.article_title);
    return out;
  }

  EngineFixture env;
  LocalDateTime cutoff = at(2025, 6, 1, 10);
  // These tests pin the crawl's own rules, with pages read by the fixed page rules; how a page
  // is read as a person reads it is tested in crawler_reading_test.cpp.
  bool exact_rules = true;
};

// The links are laid out so that the scan order shows. yw/ leads to xy/ and mt/ leads to xxgk/, so
// breadth first gives yw, mt, xy, xxgk, while depth first would give yw, xy, mt. Articles are
// opened only after the last section page, which is why art(1), linked from the start page, comes
// sixth.
TEST_F(CrawlerTest, ScansSectionPagesBreadthFirstAndOpensArticlesInFirstSeenOrder) {
  auto& pages = env.fetcher.pages;
  pages[START] = list_page({{"/yw/", "要闻"}, {"/mt/", "媒体"}, art_link(1)});
  pages[START + "yw/"] = list_page({{"/xy/", "校园"}, art_link(2)});
  pages[START + "mt/"] = list_page({{"/xxgk/", "信息公开"}, art_link(3)});
  pages[START + "xy/"] = list_page({art_link(4)});
  pages[START + "xxgk/"] = list_page({art_link(5)});
  for (int n = 1; n <= 5; ++n) add_article(n);

  const auto records = crawl();

  EXPECT_THAT(env.fetcher.requests,
              ElementsAre(START, START + "yw/", START + "mt/", START + "xy/", START + "xxgk/",
                          art(1), art(2), art(3), art(4), art(5)));
  EXPECT_THAT(env.messages(),
              ElementsAre("扫描页面：" + START, "扫描页面：" + START + "yw/",
                          "扫描页面：" + START + "mt/", "扫描页面：" + START + "xy/",
                          "扫描页面：" + START + "xxgk/", "完成入口：官网 | 命中 5 条"));
  EXPECT_THAT(titles(records),
              ElementsAre(art_title(1), art_title(2), art_title(3), art_title(4), art_title(5)));
}

TEST_F(CrawlerTest, ArticleRecordCarriesSourceAndPageFields) {
  env.fetcher.pages[START] = list_page({art_link(1)});
  // The leading zeros show that the count is kept as the page's text: a round trip through a
  // number would turn 0012 into 12.
  env.fetcher.pages[art(1)] = article_page(art_title(1), "2025-06-10", "0012");

  const auto records = crawl();

  // The whole record is compared, so a new field in ArticleRecord that the crawl fills, and that
  // takes part in the comparison, must be set here too.
  ArticleRecord expected;
  expected.school_name = "学校A";
  expected.source_type = "官网";
  expected.source_name = "学校A官网";
  expected.source_url = START;
  expected.source_domain = "www.a.edu.cn";
  expected.is_main_domain = "是";
  expected.trust_level = "高";
  expected.article_title = art_title(1);
  expected.publish_time = "2025-06-10";
  expected.article_url = art(1);
  expected.view_count = "0012";
  expected.status = "已抓到";
  expected.note = "已识别公开浏览数字";
  expected.view_text_raw = "浏览次数：0012";
  EXPECT_THAT(records, ElementsAre(expected));
}

struct StatusCase {
  std::string body;
  std::string status;
  std::string note;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one CrawlerTest already has.
class CrawlerStatusTest : public CrawlerTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CrawlerStatusTest, StatusFollowsWhatThePageShowsOfViews) {
  env.fetcher.pages[START] = list_page({art_link(1)});
  // The page gives no date and neither does its link. An undated article is kept, so the age test
  // cannot hide the status being checked.
  env.fetcher.pages[art(1)] =
      "<html><body><h1>" + art_title(1) + "</h1><p>" + GetParam().body + "</p></body></html>";

  const auto records = crawl();

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, GetParam().status);
  EXPECT_EQ(records[0].note, GetParam().note);
}

// The three cases are a view word with a number, a view word without one, and no view word at all.
// The second and third both leave the count unread, and only the view word on the page tells them
// apart.
INSTANTIATE_TEST_SUITE_P(
    Views, CrawlerStatusTest,
    ::testing::Values(StatusCase{"浏览次数：35", "已抓到", "已识别公开浏览数字"},
                      StatusCase{"点击数：加载中", "已抓到（疑似有浏览字段但未识别）",
                                 "页面出现浏览/点击相关字样，但当前规则未稳定提取出数字"},
                      StatusCase{"正文没有计数", "已抓到（未识别到浏览数字）",
                                 "页面未发现明显浏览数字字段"}));

TEST_F(CrawlerTest, ViewWordsBeyondTheFirst12000CharactersDoNotCount) {
  env.fetcher.pages[START] = list_page({art_link(1)});
  // The filler alone uses up the 12000 characters, so 点击 falls past the limit whatever the title
  // adds. Within the limit the word would give the status for a view field whose number was not
  // recognised.
  env.fetcher.pages[art(1)] = "<html><body><h1>" + art_title(1) + "</h1><p>" +
                              std::string(12000, 'x') + "</p><p>点击</p></body></html>";

  const auto records = crawl();

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, "已抓到（未识别到浏览数字）");
}

// The page bound covers section pages only: art(1) is still opened after the one permitted page.
// art(2) is linked only from yw/, so it never becomes a candidate.
TEST_F(CrawlerTest, MaxPagesOneScansOnlyTheStartPage) {
  env.fetcher.pages[START] = list_page({{"/yw/", "要闻"}, art_link(1)});
  env.fetcher.pages[START + "yw/"] = list_page({art_link(2)});
  add_article(1);
  add_article(2);

  crawl(80, 1);

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, art(1)));
}

// With a bound of 3, the start page and two queued sections already fill it, so s3/ to s5/ are
// refused. While s1/ is read, two pages are visited and s2/ still waits, again three, so s9/ is
// refused as well.
TEST_F(CrawlerTest, VisitedPlusQueuedNeverExceedsMaxPages) {
  env.fetcher.pages[START] = list_page({{"/s1/", "要闻"},
                                        {"/s2/", "媒体"},
                                        {"/s3/", "校园"},
                                        {"/s4/", "招办"},
                                        {"/s5/", "信息公开"}});
  for (const char* s : {"s1/", "s2/", "s3/", "s4/", "s5/"}) {
    env.fetcher.pages[START + s] = list_page({{"/s9/", "要闻汇总"}});
  }

  crawl(80, 3);

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, START + "s1/", START + "s2/"));
}

struct BoundCase {
  long long max_articles;
  long long max_pages;
};

class CrawlerNoWorkTest : public CrawlerTest, public ::testing::WithParamInterface<BoundCase> {};

// A zero or negative value in either bound stops the crawl before the start page is fetched, so no
// scanning line is logged. The closing line still reports one hit, because the placeholder is
// counted as a record.
TEST_P(CrawlerNoWorkTest, FetchesNothingAndReturnsThePlaceholder) {
  env.fetcher.pages[START] = list_page({art_link(1)});
  add_article(1);

  const auto records = crawl(GetParam().max_articles, GetParam().max_pages);

  EXPECT_THAT(env.fetcher.requests, IsEmpty());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, "未抓到有效文章");
  EXPECT_THAT(env.messages(), ElementsAre("完成入口：官网 | 命中 1 条"));
}

INSTANTIATE_TEST_SUITE_P(Bounds, CrawlerNoWorkTest,
                         ::testing::Values(BoundCase{80, 0}, BoundCase{80, -1}, BoundCase{0, 12},
                                           BoundCase{-5, 12}));

// With two articles asked for, the candidate map holds four. The fourth link fills it, so the rest
// of the page goes unread: art(5), art(6) and the section link behind them are not taken up, and
// yw/ is not scanned.
TEST_F(CrawlerTest, FullCandidateMapEndsThePageAndTheScan) {
  std::vector<Link> links;
  for (int n = 1; n <= 6; ++n) links.push_back(art_link(n));
  links.push_back({"/yw/", "要闻"});
  env.fetcher.pages[START] = list_page(links);
  env.fetcher.pages[START + "yw/"] = list_page({art_link(7)});
  // The first two fail, so the opening walks on to show that the map holds exactly four.
  for (int n = 3; n <= 6; ++n) add_article(n);

  const auto records = crawl(2, 12);

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, art(1), art(2), art(3), art(4)));
  EXPECT_THAT(titles(records), ElementsAre(art_title(3), art_title(4)));
  EXPECT_THAT(env.messages(),
              ElementsAre("扫描页面：" + START, "文章获取失败：" + art(1) + " | HTTP 404",
                          "文章获取失败：" + art(2) + " | HTTP 404", "完成入口：官网 | 命中 2 条"));
}

// The caller's bound of 500 does not lift the fixed limit of 120. The 121 requests are the list
// page plus 120 articles, with art(120) the last one opened.
TEST_F(CrawlerTest, AtMost120ArticlesAreOpened) {
  std::vector<Link> links;
  for (int n = 1; n <= 130; ++n) {
    links.push_back(art_link(n));
    add_article(n);
  }
  env.fetcher.pages[START] = list_page(links);

  const auto records = crawl(500, 12);

  EXPECT_EQ(records.size(), 120u);
  EXPECT_EQ(env.fetcher.requests.size(), 121u);
  EXPECT_EQ(records.back().article_url, art(120));
  EXPECT_EQ(env.fetcher.count(art(121)), 0);
}

// No article page exists here, so each opening fails. The limit counts attempts, not successes:
// after 120 failures the crawl gives up, leaves the last ten links alone and returns the
// placeholder.
TEST_F(CrawlerTest, FailedArticleFetchesCountAgainstThe120) {
  std::vector<Link> links;
  for (int n = 1; n <= 130; ++n) links.push_back(art_link(n));
  env.fetcher.pages[START] = list_page(links);

  const auto records = crawl(80, 12);

  EXPECT_EQ(env.fetcher.requests.size(), 121u);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, "未抓到有效文章");
}

// A second sighting of an address overwrites the candidate's text and date but not its place.
// art(1) therefore stays ahead of art(2), is fetched once, and carries the title and the
// 2025-06-25 date found on yw/. Its page has no title, so the link's text reaches the record.
TEST_F(CrawlerTest, RepeatedLinkKeepsFirstPlaceAndTakesLastTextAndDate) {
  env.fetcher.pages[START] =
      list_page({{art(1), "第一篇的旧标题", " 2025-06-05"}, art_link(2), {"/yw/", "要闻"}});
  env.fetcher.pages[START + "yw/"] = list_page({{art(1), "第一篇的最终标题", " 2025-06-25"}});
  env.fetcher.pages[art(1)] = untitled_article_page("正文");
  add_article(2);

  const auto records = crawl();

  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].article_url, art(1));
  EXPECT_EQ(records[0].article_title, "第一篇的最终标题");
  EXPECT_EQ(records[0].publish_time, "2025-06-25");
  EXPECT_EQ(records[1].article_url, art(2));
  EXPECT_EQ(env.fetcher.count(art(1)), 1);
}

TEST_F(CrawlerTest, TitlesDifferingOnlyInWhitespaceAreRepeats) {
  env.fetcher.pages[START] = list_page({art_link(1), art_link(2), art_link(3)});
  // U+3000 is the ideographic space. In the record's title it becomes a plain space, while the key
  // used to find repeats ignores whitespace altogether, so the second article counts as the same
  // one and is dropped.
  env.fetcher.pages[art(1)] = article_page("校园 开放日\u3000活动", "2025-06-10");
  env.fetcher.pages[art(2)] = article_page("校园开放日活动", "2025-06-11");
  add_article(3);

  const auto records = crawl();

  EXPECT_THAT(titles(records), ElementsAre("校园 开放日 活动", art_title(3)));
}

// The title key is stored before the age test. The first article is dropped as too old, yet its
// title remains known, so the recent article with the same title is dropped as a repeat. Moving
// the age test ahead of the key would change this result.
TEST_F(CrawlerTest, TitleOfAnOldArticleStillBlocksLaterRepeats) {
  env.fetcher.pages[START] = list_page({art_link(1), art_link(2), art_link(3)});
  env.fetcher.pages[art(1)] = article_page("招生简章发布会", "2025-05-01");
  env.fetcher.pages[art(2)] = article_page("招生简章发布会", "2025-06-20");
  add_article(3);

  const auto records = crawl();

  EXPECT_THAT(titles(records), ElementsAre(art_title(3)));
}

// The link's text stands in only when the page has no title. A page title that is present but too
// short, three characters here, is not replaced by the longer link text, and the article is
// dropped.
TEST_F(CrawlerTest, ShortPageTitleDropsTheArticleDespiteALongLinkText) {
  env.fetcher.pages[START] = list_page({art_link(1), art_link(2)});
  env.fetcher.pages[art(1)] = "<html><head><title>短标题</title></head><body>正文</body></html>";
  add_article(2);

  const auto records = crawl();

  EXPECT_THAT(titles(records), ElementsAre(art_title(2)));
}

struct CutoffCase {
  LocalDateTime cutoff;
  std::string date;  // "" for an undated article
  bool kept;
};

class CrawlerCutoffTest : public CrawlerTest, public ::testing::WithParamInterface<CutoffCase> {};

// A date without a time counts as 00:00 of that day, and an article is dropped only if that moment
// is before the cut-off. So 2025-06-01 fails against 10:00 on the same day but passes against
// 00:00, where the two are equal. Future dates and undated articles are kept.
TEST_P(CrawlerCutoffTest, ArticleDayStartIsComparedWithTheCutoff) {
  cutoff = GetParam().cutoff;
  env.fetcher.pages[START] = list_page({art_link(1)});
  env.fetcher.pages[art(1)] = GetParam().date.empty() ? article_page(art_title(1))
                                                      : article_page(art_title(1), GetParam().date);

  const auto records = crawl();

  ASSERT_EQ(records.size(), 1u);
  if (GetParam().kept) {
    EXPECT_EQ(records[0].article_url, art(1));
    EXPECT_EQ(records[0].publish_time, GetParam().date);
  } else {
    EXPECT_EQ(records[0].status, "未抓到有效文章");
  }
}

// A run started 2025-07-01 10:00 with 30 days of look-back has its cut-off 2025-06-01 10:00.
INSTANTIATE_TEST_SUITE_P(Dates, CrawlerCutoffTest,
                         ::testing::Values(CutoffCase{at(2025, 6, 1, 10), "2025-06-01", false},
                                           CutoffCase{at(2025, 6, 1, 10), "2025-05-31", false},
                                           CutoffCase{at(2025, 6, 1, 10), "2025-06-02", true},
                                           CutoffCase{at(2025, 6, 1, 10), "2030-01-01", true},
                                           CutoffCase{at(2025, 6, 1, 10), "", true},
                                           CutoffCase{at(2025, 6, 1, 0), "2025-06-01", true}));

// Neither page has a date. For art(1) the date beside its link, 2025-05-20, takes its place and
// fails the age test. art(2) has no date from either source, so it is kept with an empty publish
// time.
TEST_F(CrawlerTest, GuessedDateFromTheLinkIsUsedWhenThePageHasNone) {
  env.fetcher.pages[START] = list_page({{art(1), art_title(1), " 2025-05-20"}, art_link(2)});
  env.fetcher.pages[art(1)] = article_page(art_title(1));
  env.fetcher.pages[art(2)] = article_page(art_title(2));

  const auto records = crawl();

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].article_url, art(2));
  EXPECT_EQ(records[0].publish_time, "");
}

TEST_F(CrawlerTest, StartPageFailureGivesOneLineAndThePlaceholder) {
  env.fetcher.failures[START] = "连接超时";

  const auto records = crawl();

  // The placeholder describes the source alone: title, article address, date and count keep their
  // default values. A failed start page is logged by its failure line in place of the scanning
  // line.
  ArticleRecord expected;
  expected.school_name = "学校A";
  expected.source_type = "官网";
  expected.source_name = "学校A官网";
  expected.source_url = START;
  expected.source_domain = "www.a.edu.cn";
  expected.is_main_domain = "是";
  expected.trust_level = "高";
  expected.status = "未抓到有效文章";
  expected.note = "入口可访问，但未在限定范围内识别到近期待采文章";
  EXPECT_THAT(records, ElementsAre(expected));
  EXPECT_THAT(env.messages(),
              ElementsAre("页面获取失败：" + START + " | 连接超时", "完成入口：官网 | 命中 1 条"));
}

// Trust depends on the domain: this host gets 中 where the edu.cn hosts in these tests get 高,
// though it counts as a main domain just as they do.
TEST_F(CrawlerTest, PlaceholderOutsideEduCnHasMediumTrust) {
  const std::string start = "https://www.school.org/";
  env.fetcher.pages[start] = list_page({});

  const auto records = crawl(80, 12, start, {"www.school.org"});

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].trust_level, "中");
  EXPECT_EQ(records[0].is_main_domain, "是");
  EXPECT_EQ(records[0].source_domain, "www.school.org");
}

// xa.edu.cn ends with the text a.edu.cn, but not after a dot, so a plain suffix comparison would
// wrongly let it in. news.a.edu.cn is a real subdomain and is accepted. The record's domain is
// then the article's own host, while its source address remains the start page.
TEST_F(CrawlerTest, WhitelistHoldsAtALabelBoundary) {
  const std::string start = "https://a.edu.cn/";
  env.fetcher.pages[start] = list_page({{"https://xa.edu.cn/yw/", "要闻"},
                                        {"https://xa.edu.cn/info/1.htm", "外站的文章标题"},
                                        {"https://news.a.edu.cn/yw/", "要闻"},
                                        {"https://news.a.edu.cn/info/2.htm", "分站的一篇文章"}});
  env.fetcher.pages["https://news.a.edu.cn/yw/"] = list_page({});
  env.fetcher.pages["https://news.a.edu.cn/info/2.htm"] = article_page("分站的一篇文章");

  const auto records = crawl(80, 12, start, {"a.edu.cn"});

  EXPECT_THAT(env.fetcher.requests,
              ElementsAre(start, "https://news.a.edu.cn/yw/", "https://news.a.edu.cn/info/2.htm"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source_domain, "news.a.edu.cn");
  EXPECT_EQ(records[0].is_main_domain, "是");
  EXPECT_EQ(records[0].trust_level, "高");
  EXPECT_EQ(records[0].source_url, start);
}

// An empty whitelist admits no host, rather than every host. The skip line keeps the
// percent-encoded address, unlike the scanning and failure lines. Both crawls write to the same
// log, hence four lines.
TEST_F(CrawlerTest, StartPageOutsideTheWhitelistIsSkippedAndLoggedAsWritten) {
  const std::string start = "https://a.edu.cn/%E6%96%B0%E9%97%BB/";

  const auto empty_whitelist = crawl(80, 12, start, {});
  const auto other_host = crawl(80, 12, start, {"b.edu.cn"});

  EXPECT_THAT(env.fetcher.requests, IsEmpty());
  EXPECT_EQ(empty_whitelist.size(), 1u);
  EXPECT_EQ(other_host.size(), 1u);
  EXPECT_THAT(env.messages(), ElementsAre("跳过外站页面：" + start, "完成入口：官网 | 命中 1 条",
                                          "跳过外站页面：" + start, "完成入口：官网 | 命中 1 条"));
}

// Only the log shows decoded addresses. The fetcher is still asked for the encoded ones, since the
// page and the failure are registered under those.
TEST_F(CrawlerTest, FailureLinesShowAddressesPercentDecoded) {
  const std::string start = "https://www.a.edu.cn/%E6%96%B0%E9%97%BB/";
  const std::string article = "https://www.a.edu.cn/%E9%80%9A%E7%9F%A5/1.htm";
  env.fetcher.pages[start] = list_page({{article, "学校一则消息"}});
  env.fetcher.failures[article] = "HTTP 500";

  crawl(80, 12, start);

  EXPECT_THAT(env.messages(),
              ElementsAre("扫描页面：https://www.a.edu.cn/新闻/",
                          "文章获取失败：https://www.a.edu.cn/通知/1.htm | HTTP 500",
                          "完成入口：官网 | 命中 1 条"));
}

// Section pages and article candidates are tracked apart, so being scanned as a section does not
// stop an address from being opened as an article. The second fetch is what yields the record.
TEST_F(CrawlerTest, SectionLinkThatLooksLikeAnArticleIsFetchedInBothRoles) {
  const std::string both = START + "xw/2025/0610/c1a1.htm";
  env.fetcher.pages[START] = list_page({{both, "新闻发布会召开"}});
  env.fetcher.pages[both] = article_page("新闻发布会召开", "2025-06-10");

  const auto records = crawl();

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, both, both));
  EXPECT_THAT(titles(records), ElementsAre("新闻发布会召开"));
}

// An empty href resolves to the page itself. As a section it is already visited, but as a
// candidate it is opened, which explains the second request for the start page. The javascript and
// mailto links have similar texts and are ignored because of their schemes.
TEST_F(CrawlerTest, LinkBackToThePageIsNotQueuedButCanBeACandidate) {
  env.fetcher.pages[START] =
      "<html><body><a href=\"\">学校新闻首页</a><a href=\"javascript:void(0)\">学校新闻通知</a>"
      "<a href=\"mailto:x@a.edu.cn\">学校新闻邮箱</a></body></html>";

  crawl();

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, START));
}

// The dates run 3, 20, 10 June, so sorting by date in either direction would give a different
// order from the links.
TEST_F(CrawlerTest, RecordsFollowLinkOrderNotDates) {
  env.fetcher.pages[START] = list_page({art_link(1), art_link(2), art_link(3)});
  add_article(1, "2025-06-03");
  add_article(2, "2025-06-20");
  add_article(3, "2025-06-10");

  const auto records = crawl();

  EXPECT_THAT(titles(records), ElementsAre(art_title(1), art_title(2), art_title(3)));
}

// The candidate limit is larger than the article bound, four for a bound of two, so it is computed
// from it. At the largest long long such a sum or product would overflow, which is undefined for
// signed integers and could end the crawl early.
TEST_F(CrawlerTest, HugeBoundsDoNotWrapAround) {
  constexpr long long most = std::numeric_limits<long long>::max();
  env.fetcher.pages[START] = list_page({{"/yw/", "要闻"}, art_link(1)});
  env.fetcher.pages[START + "yw/"] = list_page({art_link(2)});
  add_article(1);
  add_article(2);

  const auto records = crawl(most, most);

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START, START + "yw/", art(1), art(2)));
  EXPECT_THAT(titles(records), ElementsAre(art_title(1), art_title(2)));
}

}  // namespace
}  // namespace quorvane::testing
