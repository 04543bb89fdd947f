/*
 * Runs the rules that pick article links and school hosts against tables of inputs and expected
 * answers. A link is judged by its address and visible text, a host by its name and the school's
 * name, and the last table pins the exact score of a host. The cases share no state and can run in
 * any order. Where two rules apply to one row, the expected answer records which one wins.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/page/link_rules.h"

namespace quorvane {
namespace {

struct ArticleLinkCase {
  const char* href;
  const char* text;
  bool expected;
};

class ArticleLink : public ::testing::TestWithParam<ArticleLinkCase> {};

TEST_P(ArticleLink, Decides) {
  const ArticleLinkCase& c = GetParam();
  // gtest numbers these rows instead of naming them, so the message prints both inputs to show
  // which row failed.
  EXPECT_EQ(is_probably_article_link(c.href, c.text), c.expected)
      << "href: " << c.href << " text: " << c.text;
}

// Refusals come before acceptances: "/research/a.htm" has an accepted ending and is still false,
// because "research" contains "search". Length counts inner spaces but not outer ones: "学 校" is 3
// code points and fails, "学 校 网" is 5 and passes. 2024-02-30 is no real day, so that row finds no
// date and nothing else accepts it. The ending is tested on the whole address, so "?x=1" after
// ".htm" spoils the match.
INSTANTIATE_TEST_SUITE_P(
    Rules, ArticleLink,
    ::testing::Values(
        // 2: empty, script and in-page addresses
        ArticleLinkCase{"", "关于开展工作的通知", false},
        ArticleLinkCase{"JavaScript:void(0)", "关于开展工作的通知", false},
        ArticleLinkCase{"#news", "关于开展工作的通知", false},
        // 3: address words anywhere, after lower-casing
        ArticleLinkCase{"http://x.edu.cn/research/a.htm", "关于开展工作的通知", false},
        ArticleLinkCase{"http://x.edu.cn/blogin/a.htm", "关于开展工作的通知", false},
        ArticleLinkCase{"http://x.edu.cn/SEARCH/a.htm", "关于开展工作的通知", false},
        ArticleLinkCase{"MailTo:a@x.edu.cn", "关于开展工作的通知", false},
        // 4: fewer than 4 code points after cleaning
        ArticleLinkCase{"http://x.edu.cn/a.htm", "通知", false},
        ArticleLinkCase{"http://x.edu.cn/a.htm", "  学 校\u00a0 ", false},
        ArticleLinkCase{"http://x.edu.cn/a.htm", "学 校 网", true},
        // 5: a date in the text
        ArticleLinkCase{"http://x.edu.cn/a?id=1", "2024年3月5日 会议", true},
        ArticleLinkCase{"http://x.edu.cn/a?id=1", "会议 2024-02-30", false},
        // 6: article-link words
        ArticleLinkCase{"http://x.edu.cn/a?id=1", "招生简章发布", true},
        ArticleLinkCase{"http://x.edu.cn/a?id=1", "学术专栏文章", true},
        // 7: a dated path, whatever its ending; the digits need not be a date
        ArticleLinkCase{"http://x.edu.cn/2024/99/99/a.php", "普通的文字", true},
        ArticleLinkCase{"http://x.edu.cn/2024/03/5/a.php", "普通的文字", false},
        ArticleLinkCase{"http://x.edu.cn/２０２４/０３/０５/a.php", "普通的文字", true},
        // 8 and 9: endings, after lower-casing
        ArticleLinkCase{"http://x.edu.cn/c/123456.HTML", "普通的文字", true},
        ArticleLinkCase{"http://x.edu.cn/c/a.SHTML", "普通的文字", true},
        ArticleLinkCase{"http://x.edu.cn/c/a.htm", "普通的文字", true},
        ArticleLinkCase{"http://x.edu.cn/c/a.htm?x=1", "普通的文字", false},
        ArticleLinkCase{"http://x.edu.cn/c/a.php", "普通的文字", false},
        ArticleLinkCase{"http://x.edu.cn/c/", "普通的文字", false}));

TEST(SectionKeywords, AreTheSeventeenInOrder) {
  // Fatal on a mismatch, because index 6 below would read past the end of a much shorter list.
  ASSERT_EQ(SECTION_KEYWORDS.size(), 17u);
  EXPECT_EQ(SECTION_KEYWORDS.front(), "新闻");
  EXPECT_EQ(SECTION_KEYWORDS[6], "招生");
  EXPECT_EQ(SECTION_KEYWORDS.back(), "招生办");
  EXPECT_TRUE(names_section("学校新闻中心"));
  EXPECT_TRUE(names_section("招办"));
  EXPECT_FALSE(names_section("学校概况"));
  EXPECT_FALSE(names_section(""));
}

TEST(ExcludeDomains, SeventeenDistinctLowerCaseHosts) {
  std::set<std::string_view> distinct(EXCLUDE_DOMAINS.begin(), EXCLUDE_DOMAINS.end());
  EXPECT_EQ(distinct.size(), 17u);
  for (std::string_view host : EXCLUDE_DOMAINS) {
    EXPECT_NE(host.find('.'), std::string_view::npos) << host;
    for (char c : host) EXPECT_FALSE(c >= 'A' && c <= 'Z') << host;
  }
  // Whole-host matches only.
  EXPECT_TRUE(is_excluded_domain("www.baidu.com"));
  EXPECT_FALSE(is_excluded_domain("baidu.com"));
  EXPECT_TRUE(is_excluded_domain("zhihu.com"));
  // A sub-domain of a listed host is another host here, unlike in_whitelist, where an entry also
  // covers its sub-domains.
  EXPECT_FALSE(is_excluded_domain("news.zhihu.com"));
  EXPECT_TRUE(is_excluded_domain("mp.weixin.qq.com"));
}

struct SchoolDomainCase {
  const char* domain;
  const char* name;
  bool expected;
};

class SchoolDomain : public ::testing::TestWithParam<SchoolDomainCase> {};

TEST_P(SchoolDomain, Decides) {
  const SchoolDomainCase& c = GetParam();
  EXPECT_EQ(is_likely_school_domain(c.domain, c.name), c.expected) << c.domain << " / " << c.name;
}

// Exclusion beats a matching name (zhihu.com), while .edu.cn is accepted whatever the name.
// Otherwise the start of the key must stand in the host: "复旦大学附中" is accepted through its first
// four characters, but a host holding only "复旦" is too little for "复旦大学". "AB_12 学校" gives the key
// "ab12学校", which "ab12" satisfies. A key left empty, as from "—_—", is refused, since an empty
// string would be found in any host.
INSTANTIATE_TEST_SUITE_P(
    Rules, SchoolDomain,
    ::testing::Values(
        SchoolDomainCase{"", "Fudan", false}, SchoolDomainCase{"zhihu.com", "zhihu", false},
        SchoolDomainCase{"www.anything.edu.cn", "", true},
        SchoolDomainCase{"www.anything.edu.cn", "不相干", true},
        // a .gov.cn host with a matching key is accepted here
        SchoolDomainCase{"www.sxjy.gov.cn", "SXJY office", true},
        // the key keeps letters and digits of any script, lower-cased
        SchoolDomainCase{"www.fudan.ac.cn", "Fu-dan University", true},
        SchoolDomainCase{"www.fu-dan.org", "Fudan", true},   // hyphens leave the host
        SchoolDomainCase{"www.fu.dan.org", "Fudan", false},  // dots stay
        SchoolDomainCase{"www.nku.org", "NKU", true},        // shorter keys are looked for whole
        SchoolDomainCase{"www.nk.org", "NKU", false},
        SchoolDomainCase{"复旦.中国", "复旦大学", false},
        SchoolDomainCase{"www.复旦大学.中国", "复旦大学附中", true},
        SchoolDomainCase{"www.x.com", "   ", false},  // empty key
        SchoolDomainCase{"www.x.com", "—_—", false},
        SchoolDomainCase{"www.ab12.com", "AB_12 学校", true},
        SchoolDomainCase{"www.a2b.com", "A²B", false},  // ² is no decimal digit: key "ab"
        SchoolDomainCase{"www.x.com", "", false}));

struct ScoreCase {
  const char* domain;
  const char* name;
  int expected;
};

class ScoreDomain : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreDomain, Scores) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(score_domain(c.domain, c.name), c.expected) << c.domain << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreDomain,
    ::testing::Values(ScoreCase{"zs.fudan.edu.cn", "", 68}, ScoreCase{"a.zs.fudan.edu.cn", "", 68},
                      ScoreCase{"news.fudan.edu.cn", "", 62}, ScoreCase{"www.fudan.edu.cn", "", 56},
                      ScoreCase{"www.sx.gov.cn", "", -94}, ScoreCase{"www.zhihu.com", "", -94},
                      ScoreCase{"zhihu.com", "", -100}, ScoreCase{"example.com", "", 0},
                      ScoreCase{"www.news.x.cn", "", 18},
                      // the hint: ASCII letters and digits only, looked for without dots
                      ScoreCase{"zs.fudan.edu.cn", "Fudan University", 76},
                      ScoreCase{"www.fu-dan.edu.cn", "FUDAN", 64},
                      ScoreCase{"www.fudan.edu.cn", "复旦大学", 56},
                      ScoreCase{"www.zhihu.com", "zhihu", -86},
                      ScoreCase{"fdu.edu.cn", "FDU附中", 58}));

}  // namespace
}  // namespace quorvane
