/*
 * Follows links from a parsed page to the two places a crawl keeps them. whitelisted_links
 * resolves each address and drops foreign hosts; its result then feeds section_pass, which queues
 * further pages in a PageFrontier, and article_pass, which stores likely articles in a
 * CandidateMap. Both passes add to a container the caller owns, so limits hold across pages and
 * not just within one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/page/page_links.h"

namespace quorvane {
namespace {

const std::vector<std::string> SITE = {"www.x.edu.cn"};

std::vector<std::string> addresses(const std::vector<PageLink>& links) {
  std::vector<std::string> out;
  for (const PageLink& link : links) out.push_back(link.address);
  return out;
}

TEST(InWhitelist, SameHostAndSubDomainsOnly) {
  EXPECT_TRUE(in_whitelist("www.x.edu.cn", SITE));
  EXPECT_TRUE(in_whitelist("news.www.x.edu.cn", SITE));
  EXPECT_FALSE(in_whitelist("awww.x.edu.cn", SITE));  // ends with the entry, no dot before it
  EXPECT_FALSE(in_whitelist("x.edu.cn", SITE));
  EXPECT_FALSE(in_whitelist("", SITE));
  // An empty whitelist allows nothing; it does not mean "no restriction".
  EXPECT_FALSE(in_whitelist("www.x.edu.cn", {}));
  EXPECT_TRUE(in_whitelist("a.y.cn", {"z.cn", "y.cn"}));
}

TEST(WhitelistedLinks, ResolvesAgainstThePageAddressAndDropsForeignOrHostlessLinks) {
  PageTree page(
      "<base href='http://elsewhere.cn/'>"
      "<a href='news/1.htm'> 学校 <b>新闻</b> </a>"
      "<a href='http://other.cn/a.htm'>外站新闻链接</a>"
      "<a href='javascript:void(0)'>脚本新闻链接</a>"
      "<a href='mailto:a@x.edu.cn'>写信</a>"
      "<a>没有地址</a>"
      "<a href=''>本页</a>"
      "<a href='#'>顶部</a>"
      "<a href='//news.www.x.edu.cn/2.htm'>新闻网</a>");
  auto links = whitelisted_links(page, "http://www.x.edu.cn/list/index.htm#part", SITE);
  EXPECT_EQ(addresses(links),
            (std::vector<std::string>{
                "http://www.x.edu.cn/list/news/1.htm", "http://www.x.edu.cn/list/index.htm#part",
                "http://www.x.edu.cn/list/index.htm", "http://news.www.x.edu.cn/2.htm"}));
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links[0].text, "学校 新闻");
  EXPECT_EQ(links[0].host, "www.x.edu.cn");
  EXPECT_EQ(links[3].host, "news.www.x.edu.cn");
}

TEST(PageFrontier, QueuesEachAddressOnceAndKeepsOrder) {
  PageFrontier frontier("http://s/");
  EXPECT_FALSE(frontier.enqueue("http://s/"));  // already queued
  EXPECT_TRUE(frontier.enqueue("http://s/a"));
  EXPECT_EQ(frontier.take(), "http://s/");
  // take() alone does not record a visit. A caller has to mark the address as well, or a later
  // link to it can queue it again, as the last line of this test shows.
  frontier.mark_visited("http://s/");
  EXPECT_FALSE(frontier.enqueue("http://s/"));   // visited
  EXPECT_TRUE(frontier.enqueue("http://s/#x"));  // a different address
  EXPECT_EQ(frontier.visited_count(), 1u);
  EXPECT_EQ(frontier.queued_count(), 2u);
  EXPECT_TRUE(frontier.is_visited("http://s/"));
  EXPECT_EQ(frontier.take(), "http://s/a");
  EXPECT_TRUE(frontier.enqueue("http://s/a"));  // taken but not marked visited: may come back
}

struct SectionCase {
  const char* name;
  long long max_pages;
  // The start page counts towards max_pages, so a limit of 3 leaves room for two queued links.
  std::vector<std::string> expected_queue;  // after the start page
};

class SectionPass : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionPass, QueuesSectionLinksWithinTheLimit) {
  // Just three links can qualify. "学校概况" names no section, other.cn is foreign, the second /news/
  // is already queued and "/" is the visited start page. The /zs/ link holds only an image, and
  // alt text is not link text.
  PageTree page(
      "<a href='/about.htm'>学校概况</a>"
      "<a href='/news/'>新闻中心</a>"
      "<a href='http://other.cn/tzgg/'>通知公告</a>"
      "<a href='/news/'>新闻</a>"
      "<a href='/'>校园 首页</a>"
      "<a href='/tzgg/'>通知公告</a>"
      "<a href='/zs/'><img alt='招生'></a>"
      "<a href='/zsw/'>招生网</a>");
  const std::string start = "http://www.x.edu.cn/";
  PageFrontier frontier(start);
  ASSERT_EQ(frontier.take(), start);
  frontier.mark_visited(start);
  section_pass(whitelisted_links(page, start, SITE), frontier, GetParam().max_pages);
  std::vector<std::string> queued;
  while (frontier.has_queued()) queued.push_back(frontier.take());
  EXPECT_EQ(queued, GetParam().expected_queue);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SectionPass,
    ::testing::Values(
        SectionCase{"one_page_queues_nothing", 1, {}},
        SectionCase{"two_pages", 2, {"http://www.x.edu.cn/news/"}},
        SectionCase{"three_pages", 3, {"http://www.x.edu.cn/news/", "http://www.x.edu.cn/tzgg/"}},
        SectionCase{"plenty",
                    12,
                    {"http://www.x.edu.cn/news/", "http://www.x.edu.cn/tzgg/",
                     "http://www.x.edu.cn/zsw/"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(CandidateMap, KeepsFirstPlaceAndTakesLaterValues) {
  CandidateMap map;
  map.store("http://s/1", "一号文章标题", "2024-01-01");
  map.store("http://s/2", "二号文章标题", "");
  map.store("http://s/1", "一号新标题啊", "");
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.items()[0].address, "http://s/1");
  EXPECT_EQ(map.items()[0].guessed_title, "一号新标题啊");
  // The later store wins even with an empty value, so a date found earlier is lost.
  EXPECT_EQ(map.items()[0].guessed_date, "");
  EXPECT_EQ(map.items()[1].address, "http://s/2");
}

TEST(ArticlePass, GuessesDatesFromContextThenTextThenAddress) {
  PageTree page(
      "<ul>"
      "<li><a href='/a/1.htm'>学校召开工作会议</a><span>2024-03-05</span></li>"
      "<li><a href='/a/2.htm'>2024年2月1日 教学检查</a></li>"
      "<li><a href='/2023/11/09/x.htm'>关于评优工作的通知</a></li>"
      "<li><a href='/a/3.php?id=1'>普通链接文字</a></li>"
      "<li><a href='/login/4.htm'>登录后查看通知</a></li>"
      "</ul>"
      "<a href='/a/5.htm'>顶层文章链接</a>");
  CandidateMap map;
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/", SITE), map, 80);
  // Two of the six links fall out: "3.php?id=1" meets no accepting rule, and "/login/" rules out
  // its link although the text says "通知". The dates come out zero-padded, so "2024年2月1日" becomes
  // 2024-02-01.
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.items()[0].address, "http://www.x.edu.cn/a/1.htm");
  EXPECT_EQ(map.items()[0].guessed_title, "学校召开工作会议");
  EXPECT_EQ(map.items()[0].guessed_date, "2024-03-05");
  EXPECT_EQ(map.items()[1].guessed_date, "2024-02-01");
  EXPECT_EQ(map.items()[2].address, "http://www.x.edu.cn/2023/11/09/x.htm");
  EXPECT_EQ(map.items()[2].guessed_date, "2023-11-09");
  EXPECT_EQ(map.items()[3].address, "http://www.x.edu.cn/a/5.htm");
}

TEST(ArticlePass, ContextIsTheParentsTextCutTo120CodePoints) {
  // The date stands right after 120 code points of the parent's text, so it is out of reach;
  // a second link whose parent holds the date within its first 120 code points gets it.
  const std::string filler(119, 'x');
  // The title's 6 code points and the 119 of the filler already make 125, past the 120 that are
  // searched. Neither the title nor the address holds a date to fall back on.
  PageTree page("<p><a href='/a/1.htm'>新闻一则标题</a> " + filler +
                " 2024-03-05</p><p>2024-04-06 <a href='/a/2.htm'>新闻二则标题</a></p>");
  CandidateMap map;
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/", SITE), map, 80);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.items()[0].guessed_date, "");
  EXPECT_EQ(map.items()[1].guessed_date, "2024-04-06");
}

TEST(CandidateLimit, TwiceMaxArticlesSaturatingInsteadOfWrapping) {
  constexpr long long most = std::numeric_limits<long long>::max();
  constexpr long long least = std::numeric_limits<long long>::min();
  // The range has to be tested before doubling, since signed overflow is undefined. The largest
  // value is odd, so most / 2 doubles to most - 1 and still fits, while one more saturates. On the
  // negative side least / 2 doubles to exactly least, and one less saturates.
  const std::pair<long long, long long> cases[] = {{0, 0},
                                                   {1, 2},
                                                   {80, 160},
                                                   {-1, -2},
                                                   {most / 2, most - 1},
                                                   {most / 2 + 1, most},
                                                   {most, most},
                                                   {least / 2, least},
                                                   {least / 2 - 1, least},
                                                   {least, least}};
  for (const auto& [max_articles, limit] : cases) {
    EXPECT_EQ(candidate_limit(max_articles), limit) << max_articles;
  }
}

TEST(ArticlePass, StopsAtTwiceMaxArticlesAndRepeatsKeepTheirPlace) {
  PageTree page(
      "<p><a href='/a/1.htm'>第一篇新闻稿</a></p>"
      "<p><a href='/a/2.htm'>第二篇新闻稿</a></p>"
      "<p><a href='/a/1.htm'>第一篇新闻稿新标题</a> 2024-05-06</p>"
      "<p><a href='/a/3.htm'>第三篇新闻稿</a></p>"
      "<p><a href='/a/4.htm'>第四篇新闻稿</a></p>"
      "<p><a href='/a/5.htm'>第五篇新闻稿</a></p>");
  CandidateMap map;
  // A maximum of 2 gives room for 4 addresses. The limit counts distinct addresses, not links: the
  // repeat of 1.htm only updates its entry, so 3.htm and 4.htm still fit and 5.htm is the first
  // one refused.
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/", SITE), map, 2);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.items()[0].guessed_title, "第一篇新闻稿新标题");
  EXPECT_EQ(map.items()[0].guessed_date, "2024-05-06");
  EXPECT_EQ(map.items()[3].address, "http://www.x.edu.cn/a/4.htm");
  // A later page adds nothing once the map is full.
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/", SITE), map, 2);
  EXPECT_EQ(map.size(), 4u);
}

TEST(ArticlePass, TheRuleSeesTheResolvedAddress) {
  // The raw href "x.htm" passes the rule; resolved against a page under "/search/", the
  // address contains "search" and is ruled out.
  PageTree page("<a href='x.htm'>普通的链接文字</a>");
  CandidateMap map;
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/search/list.htm", SITE), map, 80);
  EXPECT_EQ(map.size(), 0u);
  // The map is still empty here, so the one entry can only come from this second page address.
  article_pass(whitelisted_links(page, "http://www.x.edu.cn/list/list.htm", SITE), map, 80);
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
}  // namespace quorvane
