/*
 * Checks what one page yields for the crawl: articles to open (candidates) and columns to read
 * next, each column with a value and a basis. Small HTML bodies go through PageTree, outline_page
 * and leads_of in that order, and the tests look the resulting columns up by path. Today is fixed
 * at 2025-07-01 and the cut-off at 2025-06-01, so a date in a fixture is recent or old whatever
 * day the tests run. Values are compared with each other or with zero, which leaves the weights
 * free to change. The last two tests call helpers that work on addresses alone.
 */
#include "engine/crawl/page_leads.h"

#include <gtest/gtest.h>

#include "engine/crawl/address_form.h"

namespace quorvane {
namespace {

// Ends in a slash, so tests append paths without a leading one: SITE + "a.htm" matches a link
// written as href=/a.htm.
const std::string SITE = "http://www.school.cn/";

// The address goes into both steps, so a test of a column page has to pass entry_page as false
// together with that page's own address; the defaults describe the home page.
PageLeads leads(const std::string& body, bool entry_page = true,
                const std::string& address = SITE) {
  const PageTree page("<html><body>" + body + "</body></html>");
  const PageOutline outline = outline_page(page, {address, {"www.school.cn"}, "2025-07-01"});
  return leads_of(outline, {address, "2025-06-01", entry_page, nullptr});
}

// The pointer leads into found, so the PageLeads must stay in a variable for as long as the result
// is used. Null means that no lead has this address, which several tests expect.
const ColumnLead* column(const PageLeads& found, const std::string& path) {
  for (const ColumnLead& lead : found.columns) {
    if (lead.address == SITE + path) return &lead;
  }
  return nullptr;
}

std::string block(const std::string& more, const std::vector<std::string>& days) {
  std::string html =
      "<div class=box><div class=tit><h3>学校新闻</h3><a href=/" + more + ">更多</a></div><ul>";
  for (size_t i = 0; i < days.size(); ++i) {
    html += "<li><a href=/info/" + more + "/" + std::to_string(i) + ".htm>第" + std::to_string(i) +
            "篇新闻的完整标题</a><span>" + days[i] + "</span></li>";
  }
  return html + "</ul></div>";
}

TEST(PageLeads, ABlocksDatesSayWhetherItsColumnHasMoreRecentEntries) {
  const PageLeads found = leads(block("a.htm", {"2025-06-20", "2025-06-10", "2025-06-05"}) +
                                block("b.htm", {"2025-06-20", "2025-05-10", "2025-05-01"}) +
                                // An old entry pinned above the recent ones does not end the block.
                                block("c.htm", {"2024-01-01", "2025-06-20", "2025-06-15"}));
  ASSERT_NE(column(found, "a.htm"), nullptr);
  EXPECT_TRUE(column(found, "a.htm")->from_dates);
  EXPECT_GT(column(found, "a.htm")->value, 0);
  // Every recent entry of b is on this page already.
  ASSERT_NE(column(found, "b.htm"), nullptr);
  // A value of 0 is still a lead, because it carries a finding: the block has shown everything
  // recent. ColumnQueue lets such a 0 from dates override a promise of 65 made by a name, which a
  // missing lead could not do.
  EXPECT_TRUE(column(found, "b.htm")->from_dates);
  EXPECT_EQ(column(found, "b.htm")->value, 0);
  EXPECT_GT(column(found, "c.htm")->value, 0);
  // Entries before the cut-off are candidates too: the queue counts them as skipped.
  EXPECT_EQ(found.candidates.size(), 9u);
  // Three from a, one from b and two from c; the pinned entry of 2024 is not counted.
  EXPECT_EQ(found.recent_entries, 6u);
}

TEST(PageLeads, TheNextPageOnlyWhileTheListIsRecentToItsEnd) {
  const std::string pager = "<div class=page><a href=/xw/2.htm>下一页</a></div>";
  const PageLeads recent =
      leads(block("xw.htm", {"2025-06-20", "2025-06-10"}) + pager, false, SITE + "xw.htm");
  ASSERT_NE(column(recent, "xw/2.htm"), nullptr);
  EXPECT_TRUE(column(recent, "xw/2.htm")->next_page);
  // A list still recent at its last entry, 2025-06-10, leaves open what the next page holds. In
  // the second page that entry is 2025-05-10, before the cut-off, so the list counts as complete
  // and the same pager link gives no lead.
  EXPECT_FALSE(recent.list_complete);
  const PageLeads crossed =
      leads(block("xw.htm", {"2025-06-20", "2025-05-10"}) + pager, false, SITE + "xw.htm");
  EXPECT_EQ(column(crossed, "xw/2.htm"), nullptr);
  EXPECT_TRUE(crossed.list_complete);
}

TEST(PageLeads, ColumnsByTheirNames) {
  const PageLeads found = leads(
      "<div class=nav><a href=/xwzx.htm>新闻中心</a><a href=/xxjj.htm>学校简介</a>"
      "<a href=/xzxx.htm>校长信箱</a><a href=/jwc.htm>教务处</a><a href=/ysg.htm>书法园地</a>"
      "<a href=/system/login.jsp>统一认证</a><a href=/search.htm>站内检索</a></div>");
  ASSERT_NE(column(found, "xwzx.htm"), nullptr);
  ASSERT_NE(column(found, "jwc.htm"), nullptr);
  ASSERT_NE(column(found, "ysg.htm"), nullptr);
  // Only the order is fixed: a news column, then an office, then a name that promises little.
  EXPECT_GT(column(found, "xwzx.htm")->value, column(found, "jwc.htm")->value);
  EXPECT_GT(column(found, "jwc.htm")->value, column(found, "ysg.htm")->value);
  EXPECT_EQ(column(found, "xwzx.htm")->basis, LeadBasis::name);
  // Introduction, principal's mailbox, login and search are left out altogether, not kept with a
  // low value.
  for (const char* never : {"xxjj.htm", "xzxx.htm", "system/login.jsp", "search.htm"}) {
    EXPECT_EQ(column(found, never), nullptr) << never;
  }
}

TEST(PageLeads, ASectionAboutTheSchoolHoldsPagesAboutTheSchool) {
  // 学校概况's sub-items are about pages whatever they are called; a sub-item named for news
  // is still a column, and so are the sub-items of other sections.
  const PageLeads found = leads(
      "<div class=nav><ul><li><a href=/xxgk/>学校概况</a><ul>"
      "<li><a href=/xxgk/xywh/>校园文化</a></li><li><a href=/xxgk/fzgh/>发展规划</a>"
      "<ul><li><a href=/xxgk/fzgh/ndjh/>年度计划</a></li></ul></li>"
      "<li><a href=/xxgk/xxdt/>学校动态</a></li></ul></li>"
      "<li><a href=/tsjy/>办学特色</a><ul><li><a href=/tsjy/tyjy/>体艺教育</a></li>"
      "<li><a href=/tsjy/kchy/>科创教育</a></li></ul></li></ul></div>");
  // The last of these lies two levels below 学校概况, under 发展规划, so the rule has to reach through the
  // whole sub-menu and not only to direct children.
  for (const char* about : {"xxgk/xywh/", "xxgk/fzgh/", "xxgk/fzgh/ndjh/"}) {
    EXPECT_EQ(column(found, about), nullptr) << about;
  }
  // 体艺教育 and 科创教育 do not sound like news either; they stay because their parent is 办学特色. 学校动态
  // stays in spite of its parent.
  for (const char* kept : {"xxgk/xxdt/", "tsjy/", "tsjy/tyjy/", "tsjy/kchy/"}) {
    EXPECT_NE(column(found, kept), nullptr) << kept;
  }
}

TEST(PageLeads, UndatedEntriesAreCandidatesOnlyInAnArticlesForm) {
  const PageLeads found = leads(
      "<ul><li><a href=/info/1/5.htm>学校举行秋季运动会</a></li>"
      "<li><a href=/info/1/4.htm>教师节表彰大会召开</a></li></ul>"
      "<ul><li><a href=/ztzl/dsxx.htm>党史学习教育专题</a></li>"
      "<li><a href=/ztzl/wmcj.htm>文明校园创建专题</a></li></ul>");
  // The two lists look alike, with undated titles of similar length. What differs is the address:
  // numbered files under /info/ against named files under /ztzl/.
  ASSERT_EQ(found.candidates.size(), 2u);
  EXPECT_EQ(found.candidates[0].address, SITE + "info/1/5.htm");
  EXPECT_NE(column(found, "ztzl/dsxx.htm"), nullptr);  // a column to look at, not an article
}

TEST(PageLeads, PictureNewsOnTheHomePageIsOpenedAfterTheDatedEntries) {
  // The first link holds no img element, only a background in its style, so a search for img alone
  // would miss it.
  const std::string body =
      "<div class=pic><a href=/30/ad/c24262a667821/page.htm style=\"background:url(a.jpg)\"></a>"
      "<a href=/31/ad/c24262a668000/page.htm><img src=b.jpg></a>"
      "<a href=/xxgk/xxjj.htm><img src=c.jpg></a></div>" +
      block("xwzx", {"2025-06-20", "2025-06-10"});
  const PageLeads home = leads(body);
  std::vector<std::string> pictures;
  for (const Candidate& candidate : home.candidates) {
    // The block's dated entries are candidates too, and the kind of date tells them from the
    // pictures. It also gives the order in the test's name, since CandidateQueue hands out dated
    // entries before undated ones.
    if (candidate.date_kind == ListDate::none) pictures.push_back(candidate.address);
  }
  // Only the links in an article's form, each once; a picture that links an about page is none.
  EXPECT_EQ(pictures, (std::vector<std::string>{SITE + "30/ad/c24262a667821/page.htm",
                                                SITE + "31/ad/c24262a668000/page.htm"}));
  // A column page's pictures are its own decoration.
  for (const Candidate& candidate : leads(body, false, SITE + "xwzx/").candidates) {
    // The loop runs over a data member of a temporary PageLeads, which the range-for keeps alive.
    // An accessor returning a reference would not give that guarantee before C++23.
    EXPECT_NE(candidate.date_kind, ListDate::none) << candidate.address;
  }
}

TEST(PageLeads, AListOfArticlesWithoutDatesInAFormNoSystemKnows) {
  std::string list = "<ul class=list>";
  for (int i = 0; i < 5; ++i) {
    // Gives /news/detail/100 to /news/detail/104, addresses with neither a file extension nor a
    // date in them.
    list += "<li><a href=/news/detail/" + std::to_string(100 + i) + ">第" + std::to_string(i) +
            "条：学校组织开展主题教育活动</a></li>";
  }
  list += "</ul>";
  const std::string named_columns =
      "<ul class=cols><li><a href=/about/history>学校历史沿革介绍</a></li>"
      "<li><a href=/about/teachers>优秀教师队伍展示</a></li>"
      "<li><a href=/about/campus>美丽校园风光图片</a></li>"
      "<li><a href=/about/honors>学校历年所获荣誉</a></li></ul>";
  const PageLeads found = leads(list + named_columns, false, SITE + "news/");
  // Five and not nine: the four links of the second list are undated and have full titles as well,
  // but their addresses end in words instead of running numbers.
  ASSERT_EQ(found.candidates.size(), 5u);
  EXPECT_EQ(found.candidates.front().address, SITE + "news/detail/100");
  EXPECT_EQ(found.candidates.front().date_kind, ListDate::none);
}

TEST(PageLeads, DepartmentsOwnHomePagesBesideTheSitesAreReadAfterNewsColumns) {
  const std::string menu =
      "<div class=nav><a href=/html/831/index.html>新闻中心</a>"
      "<a href=/index7.html>机电工程学院</a><a href=/index9.html>科学研究</a>"
      "<a href=/index6.html>招生信息网</a><a href=/index12.html>网络办公</a>"
      "<a href=/html/954/index.html>素质教育学院</a><a href=/index24.html>SSL VPN</a></div>";
  const PageLeads found = leads(menu);
  // The address decides, not the name: 科学研究 is no department, yet index9.html lies beside the home
  // page like the other two. 素质教育学院 is named like one, but lies in a folder and so ranks below
  // them.
  for (const char* portal : {"index7.html", "index9.html", "index6.html"}) {
    ASSERT_NE(column(found, portal), nullptr) << portal;
    EXPECT_EQ(column(found, portal)->basis, LeadBasis::portal) << portal;
    // Each is read in the order the menu shows: the same promise for all.
    EXPECT_EQ(column(found, portal)->value, column(found, "index7.html")->value) << portal;
  }
  EXPECT_LT(column(found, "index7.html")->value, column(found, "html/831/index.html")->value);
  EXPECT_GT(column(found, "index7.html")->value, column(found, "html/954/index.html")->value);
  // Offices and the school's systems are no portals of news, whatever their address.
  EXPECT_EQ(column(found, "index12.html"), nullptr);
  EXPECT_EQ(column(found, "index24.html"), nullptr);
  // Linked from a column page, the same address is a column like any other.
  const PageLeads deeper = leads(menu, false, SITE + "html/831/index.html");
  // The menu is the same; only the page it is read from has changed. The basis must therefore
  // depend on the page as well as on the link.
  ASSERT_NE(column(deeper, "index7.html"), nullptr);
  EXPECT_NE(column(deeper, "index7.html")->basis, LeadBasis::portal);
}

TEST(PageLeads, WhichAddressesAreHomePagesBesideTheSites) {
  struct Case {
    const char* address;
    const char* home;
    bool portal;
  };
  // A portal shares the home page's folder and its file stem, with a short number added, after an
  // underscore or directly; letter case does not matter. So default2.aspx fits beside
  // default.aspx, while list7.html has another stem and 7.html has none.
  for (const Case& c : std::vector<Case>{
           {"http://s.cn/index7.html", "http://s.cn/", true},
           {"http://s.cn/index_12.htm", "http://s.cn/index.htm", true},
           {"http://s.cn/cms/default2.aspx", "http://s.cn/cms/default.aspx", true},
           {"http://s.cn/Index3.HTML", "http://s.cn/index.html", true},
           {"http://s.cn/index.html", "http://s.cn/", false},        // the home page
           {"http://s.cn/xwzx/index7.html", "http://s.cn/", false},  // another folder
           {"http://s.cn/list7.html", "http://s.cn/", false},        // a list, not a home
           {"http://s.cn/index7.html?id=3", "http://s.cn/", false},  // a query
           {"http://s.cn/index-577_24266_258923.html", "http://s.cn/", false},
           {"http://s.cn/7.html", "http://s.cn/", false},
       }) {
    EXPECT_EQ(is_portal_beside(c.address, c.home), c.portal) << c.address << " beside " << c.home;
  }
}

TEST(PageLeads, WhereAColumnsSubColumnsLie) {
  // A file stands for the folder of its own name, but index and list files stand for the folder
  // they lie in. The result has a slash at both ends, the form ColumnQueue::cover is given in its
  // test.
  EXPECT_EQ(column_subtree("http://s.cn/xwgg.htm"), "/xwgg/");
  EXPECT_EQ(column_subtree("http://s.cn/xyzx/index.html"), "/xyzx/");
  EXPECT_EQ(column_subtree("http://s.cn/24256/list.htm"), "/24256/");
  // The home page has no subtree to name. A "/" here would be a prefix of every path on the site.
  EXPECT_EQ(column_subtree("http://s.cn/"), "");
  EXPECT_EQ(column_subtree("http://s.cn/index.html"), "");
}

}  // namespace
}  // namespace quorvane
