// Official-site discovery against fake search answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/page/link_rules.h"
#include "engine/run/search_query.h"
#include "engine_fixture.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// `href` and `text` go into the page as raw HTML without escaping, so a test can pass markup as a
// title, as FirstLinkToAHostFixesItsName does with an `<img>` tag.
struct Result {
  Result(std::string result_href, std::string result_text, bool is_ad = false)
      : href(std::move(result_href)), text(std::move(result_text)), ad(is_ad) {}
  std::string href;
  std::string text;
  bool ad;
};

// A search answer: ads and organic results, each link inside an h2 of its list item.
std::string answer(const std::vector<Result>& results) {
  std::string html = "<html><body><ol id=\"b_results\">";
  for (const Result& r : results) {
    // Every item also carries a link outside the `h2`, to a school-like host. No test expects
    // snippet.edu.cn, so a search that picked up links from the summaries would show up as an
    // extra site.
    html += std::string("<li class=\"") + (r.ad ? "b_ad" : "b_algo") + "\"><h2><a href=\"" +
            r.href + "\">" + r.text +
            "</a></h2><p>摘要 <a href=\"https://snippet.edu.cn/\">摘要链接</a></p></li>";
  }
  return html + "</ol></body></html>";
}

// Builds the expected entry for a found host: the https root, whatever scheme, port or path the
// result's link had, with that host alone in the list.
SourceDefinition site(const std::string& host, const std::string& name) {
  return {"官网", name, "https://" + host + "/", {host}};
}

class DiscoveryTest : public ::testing::Test {
 protected:
  // The fake fetcher is keyed by the full address, so the suffix, including its leading space, has
  // to match the engine's own wording or the prepared answer is not found.
  std::string first_query(const std::string& name) {
    return search_request_address("http://search.test", name + " 官网");
  }
  std::string second_query(const std::string& name) {
    return search_request_address("http://search.test", name + " 学校官网");
  }
  // An empty list still registers a well-formed page without items, which is a search that
  // succeeded with no results, unlike an entry in `failures`.
  void answers(const std::string& name, const std::vector<Result>& first,
               const std::vector<Result>& second) {
    env.fetcher.pages[first_query(name)] = answer(first);
    env.fetcher.pages[second_query(name)] = answer(second);
  }

  EngineFixture env;
};

TEST_F(DiscoveryTest, SendsBothQueriesExactlyEncoded) {
  answers("示例/学院 C++", {}, {});

  const auto sites = env.engine.discover_school_sites("示例/学院 C++");

  EXPECT_THAT(sites, IsEmpty());
  // The addresses are spelled out instead of built with first_query(), so the encoding itself is
  // checked too: the slash stays, a space becomes %20 and each plus becomes %2B.
  EXPECT_THAT(env.fetcher.requests,
              ElementsAre("http://search.test/search?q=%E7%A4%BA%E4%BE%8B/"
                          "%E5%AD%A6%E9%99%A2%20C%2B%2B%20%E5%AE%98%E7%BD%91",
                          "http://search.test/search?q=%E7%A4%BA%E4%BE%8B/"
                          "%E5%AD%A6%E9%99%A2%20C%2B%2B%20%E5%AD%A6%E6%A0%A1%E5%AE%98%E7%BD%91"));
  EXPECT_THAT(env.messages(),
              ElementsAre("搜索候选：示例/学院 C++ 官网", "搜索候选：示例/学院 C++ 学校官网"));
}

TEST_F(DiscoveryTest, BothSearchesFailingLogsEachAndFindsNothing) {
  env.fetcher.failures[first_query("示例大学")] = "连接超时";
  env.fetcher.failures[second_query("示例大学")] = "HTTP 503";

  const auto sites = env.engine.discover_school_sites("示例大学");

  EXPECT_THAT(sites, IsEmpty());
  // The failure of the first search is logged before the second is announced, and the second is
  // still sent.
  EXPECT_THAT(env.messages(),
              ElementsAre("搜索候选：示例大学 官网", "搜索失败：示例大学 官网 | 连接超时",
                          "搜索候选：示例大学 学校官网", "搜索失败：示例大学 学校官网 | HTTP 503"));
}

TEST_F(DiscoveryTest, OneFailedSearchStillLeavesTheOther) {
  env.fetcher.failures[first_query("示例大学")] = "连接超时";
  env.fetcher.pages[second_query("示例大学")] = answer({{"https://www.slx.edu.cn/", "示例大学"}});

  const auto sites = env.engine.discover_school_sites("示例大学");

  EXPECT_THAT(sites, ElementsAre(site("www.slx.edu.cn", "示例大学")));
}

TEST_F(DiscoveryTest, AdsAndNonSchoolHostsAreSkipped) {
  // Both ads and the encyclopedia entry have the school's name in their titles, so a matching
  // title alone must not let a result in.
  answers("示例大学",
          {{"https://www.bing.com/aclick?ld=e8&u=aHR0cHM6", "示例大学 - 广告", true},
           {"https://ad.example.com/landing", "报考示例大学", true},
           {"https://baike.example.com/item/示例大学", "示例大学_百科"},
           {"https://www.slx.edu.cn/", "示例大学 官方网站"}},
          {});

  const auto sites = env.engine.discover_school_sites("示例大学");

  EXPECT_THAT(sites, ElementsAre(site("www.slx.edu.cn", "示例大学 官方网站")));
}

TEST_F(DiscoveryTest, RanksByScoreStablyAndKeepsThree) {
  answers("示例大学", {{"https://a.edu.cn/", "甲"}, {"https://www.b.edu.cn/", "乙"}},
          {{"https://c.edu.cn/", "丙"}, {"https://zs.d.edu.cn/", "丁"}});

  const auto sites = env.engine.discover_school_sites("示例大学");

  // The site found last comes first, so score outranks position. The hosts a and c have the same
  // form and tie; a was found earlier and takes the third place, which leaves c out.
  EXPECT_THAT(sites, ElementsAre(site("zs.d.edu.cn", "丁"), site("www.b.edu.cn", "乙"),
                                 site("a.edu.cn", "甲")));
}

TEST_F(DiscoveryTest, FirstLinkToAHostFixesItsName) {
  answers("示例大学",
          {{"https://www.slx.edu.cn/", "示例大学官网"},
           {"https://img.slx.edu.cn/", "<img src=\"logo.png\">"},
           {"https://www.slx.edu.cn/about", "关于示例大学"}},
          {{"https://www.slx.edu.cn/", "别名"}, {"https://img.slx.edu.cn/", "图片站"}});

  const auto sites = env.engine.discover_school_sites("示例大学");

  // The image link has no text of its own, so its host gets the fallback name "官网". The later
  // titles "关于示例大学", "别名" and "图片站" change nothing, because the host is already known by then.
  EXPECT_THAT(sites,
              ElementsAre(site("www.slx.edu.cn", "示例大学官网"), site("img.slx.edu.cn", "官网")));
}

TEST_F(DiscoveryTest, HttpAndPortResultsGiveTheHttpsRoot) {
  // Only the host survives: the scheme, port 8080, path and query are all dropped from the
  // expected address.
  answers("示例大学", {{"http://www.slx.edu.cn:8080/index.jsp?x=1", "示例大学"}}, {});

  const auto sites = env.engine.discover_school_sites("示例大学");

  EXPECT_THAT(sites, ElementsAre(site("www.slx.edu.cn", "示例大学")));
}

TEST_F(DiscoveryTest, SkipsRelativeGovAndExcludedHosts) {
  // All five titles contain the name, so the address alone decides. The excluded host is taken
  // from EXCLUDE_DOMAINS, which keeps the case valid when that list changes, as long as it has a
  // first entry.
  answers("Abcd University",
          {{"/local/result", "Abcd University"},
           {"//abcd.edu.cn/x", "Abcd University"},
           {"https://abcd.gov.cn/", "Abcd University"},
           {"https://" + std::string(EXCLUDE_DOMAINS[0]) + "/abcd", "Abcd University"},
           {"https://abcd-univ.com/", "Abcd University Home"}},
          {});

  const auto sites = env.engine.discover_school_sites("Abcd University");

  EXPECT_THAT(sites, ElementsAre(site("abcd-univ.com", "Abcd University Home")));
}

TEST_F(DiscoveryTest, WwwAndBareHostAreTwoCandidates) {
  answers("示例大学",
          {{"https://slx.edu.cn/", "示例大学"}, {"https://www.slx.edu.cn/", "示例大学"}}, {});

  const auto sites = env.engine.discover_school_sites("示例大学");

  // The www host is listed first although the bare one was found first, so the order comes from
  // the score here.
  EXPECT_THAT(sites,
              ElementsAre(site("www.slx.edu.cn", "示例大学"), site("slx.edu.cn", "示例大学")));
}

std::string read_fixture(const std::string& name) {
  // A file that cannot be opened gives an empty string, not an error, so callers have to notice
  // that themselves.
  std::ifstream in(std::string(QUORVANE_TEST_DATA) + "/run/search/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A saved answer of the real service: ads (whose links go through the service's own host) and
// organic results, all of them `a` elements inside `h2`.
TEST_F(DiscoveryTest, RealAnswerKeepsOnlyResultsThatMatchTheName) {
  const std::string page = read_fixture("www.bing.com-kaffeemaschine-kaufen.html");
  ASSERT_FALSE(page.empty());
  answers("Jura", {}, {});
  // Has to come after answers(), which writes both pages and would replace the saved one with an
  // empty list.
  env.fetcher.pages[first_query("Jura")] = page;

  const auto sites = env.engine.discover_school_sites("Jura");

  EXPECT_THAT(
      sites, ElementsAre(site("ch.jura.com", "JURA-Kaffeemaschinen online kaufen - JURA Schweiz")));
}

TEST_F(DiscoveryTest, RealAnswerRanksEqualScoresInPageOrder) {
  answers("me", {}, {});
  // The saved page answers the second query here, while the first finds nothing.
  env.fetcher.pages[second_query("me")] = read_fixture("www.bing.com-kaffeemaschine-kaufen.html");

  const auto sites = env.engine.discover_school_sites("me");

  // Two sites are fewer than the three that discovery keeps, so the limit does not shorten this
  // list.
  EXPECT_THAT(
      sites,
      ElementsAre(site("www.mediamarkt.ch", "Kaffeemaschine kaufen | MediaMarkt Kaufberatung"),
                  site("www.melectronics.ch", "Kaffeemaschinen - kaufen bei melectronics.ch")));
}

}  // namespace
}  // namespace quorvane::testing
