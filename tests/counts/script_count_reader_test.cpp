// The reader makes a page's display call through the run's fetcher: once per article and run,
// only on the article's own site, never to a counting endpoint; a batch reply serves every
// article it names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/counts/script_counts.h"
#include "fake_fetcher.h"

namespace quorvane::testing {
namespace {

using ::testing::IsEmpty;

const std::string ARTICLE = "https://www.a.edu.cn/info/1050/1840.htm";
// The address that SINGLE_CALL leads to on the ARTICLE page. Replies are filed under the full text
// of an address, so the order of its parameters matters.
const std::string DISPLAY =
    "https://www.a.edu.cn/system/resource/code/news/click/dynclicks.jsp?clickid=1840&owner=9&"
    "clicktype=wbnews";

// The count's markup follows the date in the same line, so the label must be told apart from the
// date before it.
std::string page_with(const std::string& meta) {
  return "<html><body><h1>关于开展检查的通知</h1><div class=\"info\">发布时间：2025-06-20 " + meta +
         "</div><p>正文。</p></body></html>";
}

const std::string SINGLE_CALL = "浏览次数：<script>_showDynClicks(\"wbnews\", 9, 1840)</script>";

// GoogleTest builds a new fixture for each test, so the book starts empty and no count carries
// over between tests.
class ScriptCountReaderTest : public ::testing::Test {
 protected:
  // An empty result means no failure, which covers both a filled count and a page without a call.
  // Tests tell the two apart by the reading, which is filled in place.
  std::optional<ScriptCountFailure> fill(const std::string& html, ArticleReading& reading,
                                         const std::string& address = ARTICLE) {
    const PageTree tree(html);
    return reader.fill(tree, address, reading);
  }

  FakeFetcher http;
  ScriptCountBook book;
  // It must be declared after http and book, because members are built in that order. It works on
  // these very objects, not on copies: tests add replies and clear the book after it is built.
  ScriptCountReader reader{http, book};
};

TEST_F(ScriptCountReaderTest, FillsTheCountWithTheLabelAndWhereItCameFrom) {
  http.replies[DISPLAY] = {200, "text/html", "2168"};
  ArticleReading reading;

  EXPECT_FALSE(fill(page_with(SINGLE_CALL), reading));

  EXPECT_EQ(reading.view_count, "2168");
  EXPECT_EQ(reading.view_text, "浏览次数：2168");
  EXPECT_EQ(reading.views_evidence,
            "display call of the page's script (dynclicks): GET " + DISPLAY);
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].method, RequestMethod::get);
  EXPECT_EQ(http.sent[0].url, DISPLAY);
  EXPECT_EQ(http.sent[0].referer, ARTICLE);
  // The fake keeps display calls in sent and page fetches in requests, so both lists are checked.
  EXPECT_THAT(http.requests, IsEmpty());  // no page fetch
}

TEST_F(ScriptCountReaderTest, ThePostFormIsPostedToTheSpansAddress) {
  // Article 5 is not the 1840 of the page's address, since the span form is taken without
  // comparing the two.
  const std::string display = "https://www.a.edu.cn/_visitcountdisplay?siteId=3&type=3&articleId=5";
  http.replies[display] = {200, "text/html", "615"};
  ArticleReading reading;

  EXPECT_FALSE(fill(page_with("浏览次数: <span class=\"WP_VisitCount\" "
                              "url=\"/_visitcountdisplay?siteId=3&type=3&articleId=5\"></span>"),
                    reading));

  EXPECT_EQ(reading.view_count, "615");
  EXPECT_EQ(reading.view_text, "浏览次数: 615");
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].method, RequestMethod::post);
}

TEST_F(ScriptCountReaderTest, EachArticleIsAskedOnceInARunAndAgainInTheNext) {
  http.replies[DISPLAY] = {200, "text/html", "7"};
  // A new reading is used each time, so the second "7" must come from the book, not from the first
  // pass.
  for (int i = 0; i < 2; ++i) {
    ArticleReading reading;
    fill(page_with(SINGLE_CALL), reading);
    EXPECT_EQ(reading.view_count, "7");
  }
  EXPECT_EQ(http.sent.size(), 1u);

  http.replies[DISPLAY] = {404, "text/html", ""};
  // Clearing the book starts the next run. Without it the remembered "7" would be used and the 404
  // set above would not be seen.
  book.clear();
  ArticleReading failed;
  const std::optional<ScriptCountFailure> first = fill(page_with(SINGLE_CALL), failed);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->problem, "接口回复 HTTP 状态码 404");
  EXPECT_EQ(first->call_url, DISPLAY);
  // A failed article is not asked again in the same run either.
  const std::optional<ScriptCountFailure> again = fill(page_with(SINGLE_CALL), failed);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->problem, "接口回复 HTTP 状态码 404（本次采集已读过一次，不再请求）");
  EXPECT_EQ(failed.view_count, "");
  // One request in the first run and one in the second; the repeat after the 404 adds none.
  EXPECT_EQ(http.sent.size(), 2u);
}

TEST_F(ScriptCountReaderTest, NoRequestLeavesTheArticlesSiteOrGoesToACountingEndpoint) {
  struct Case {
    std::string span_url;
    std::string problem;
  };
  // Each row has its own article number, so no row can get the answer remembered for an earlier
  // one. The first three fail on host, scheme and port, the last two on the endpoint itself.
  const Case cases[] = {
      {"https://count.other.edu.cn/_visitcountdisplay?siteId=3&type=3&articleId=5",
       "显示接口不在文章所在站点，不请求"},
      {"http://www.a.edu.cn/_visitcountdisplay?siteId=3&type=3&articleId=6",
       "显示接口不在文章所在站点，不请求"},  // another scheme is another site
      {"https://www.a.edu.cn:8443/_visitcountdisplay?siteId=3&type=3&articleId=7",
       "显示接口不在文章所在站点，不请求"},
      {"/_visitcount?siteId=3&type=3&articleId=8",
       "不是浏览量显示接口，拒绝请求（计数接口会增加访问量）"},
      {"/system/resource/code/news/click/addclicktimes.jsp?articleId=9",
       "不是浏览量显示接口，拒绝请求（计数接口会增加访问量）"},
  };
  for (const Case& c : cases) {
    ArticleReading reading;
    const std::optional<ScriptCountFailure> failure = fill(
        page_with("<span class=\"WP_VisitCount\" url=\"" + c.span_url + "\"></span>"), reading);
    ASSERT_TRUE(failure) << c.span_url;
    EXPECT_EQ(failure->problem, c.problem) << c.span_url;
  }
  // This has to come before the part below, which does send a request.
  EXPECT_THAT(http.sent, IsEmpty());

  // The default port is the same site.
  const std::string display =
      "https://www.a.edu.cn:443/_visitcountdisplay?siteId=3&type=3&articleId=10";
  // The reply is filed under the address with ":443", the default port of https, whereas 8443
  // above counted as another site.
  http.replies[display] = {200, "text/html", "3"};
  ArticleReading reading;
  EXPECT_FALSE(
      fill(page_with("<span class=\"WP_VisitCount\" url=\"" + display + "\"></span>"), reading));
  EXPECT_EQ(reading.view_count, "3");
}

TEST_F(ScriptCountReaderTest, AFetchFailureIsTheProblemTold) {
  // No reply arrives in this case, so the fetcher's own message must come through unchanged.
  http.failures[DISPLAY] = "等待数据超时（超过 12 秒）";
  ArticleReading reading;
  const std::optional<ScriptCountFailure> failure = fill(page_with(SINGLE_CALL), reading);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->problem, "等待数据超时（超过 12 秒）");
  EXPECT_EQ(reading.view_count, "");
}

// Having no display call is not a failure, so nothing is reported. The _jsq_ call in the page must
// not be used as a substitute.
TEST_F(ScriptCountReaderTest, APageWithoutADisplayCallSendsNothing) {
  ArticleReading reading;
  EXPECT_FALSE(fill(page_with("浏览次数：<span id=\"clicks\"></span><script>_jsq_(1050,'/news.jsp',"
                              "1840,9)</script>"),
                    reading));
  EXPECT_EQ(reading.view_count, "");
  EXPECT_THAT(http.sent, IsEmpty());
}

TEST_F(ScriptCountReaderTest, ABatchReplyAnswersLaterArticlesWithoutARequest) {
  const std::string batch =
      "https://www.a.edu.cn/system/resource/code/news/click/"
      "dynclicksbatch.jsp?clickids=1840,1841&owner=9&clicktype=wbnews";
  // The numbers follow the order of clickids, so 1840 gets 5 and 1841 gets 6.
  http.replies[batch] = {200, "text/html", "5,6"};
  ArticleReading first;
  EXPECT_FALSE(fill(page_with("浏览：<script>_showDynClickBatch(['a','b'],[1840,1841],'wbnews',9)"
                              "</script>"),
                    first));
  // The second page names 1841 in a single call, whose address matches the key stored from the
  // batch. No reply is set up for that address, so the 6 can only come from the book.
  ArticleReading second;
  EXPECT_FALSE(fill(page_with("浏览：<script>_showDynClicks('wbnews',9,1841)</script>"), second,
                    "https://www.a.edu.cn/info/1050/1841.htm"));

  EXPECT_EQ(first.view_count, "5");
  EXPECT_EQ(second.view_count, "6");
  EXPECT_EQ(second.view_text, "浏览：6");
  EXPECT_EQ(http.sent.size(), 1u);
}

}  // namespace
}  // namespace quorvane::testing
