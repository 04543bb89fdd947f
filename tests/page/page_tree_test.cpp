/*
 * Exercises the parsed page: its visible text, its selectors and the steps from node to node.
 * PageTree owns the parsed document and PageNode is a handle into it that may be null. Small pages
 * pin single rules first. Later tests run stored real pages and check that the indexed text and
 * the combined selector walk give the same answers as the plain ones.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/page/markup_guard.h"
#include "engine/page/page_tree.h"
#include "page_test_support.h"

namespace quorvane {
namespace {

std::vector<std::string> ids_of(const std::vector<PageNode>& nodes) {
  std::vector<std::string> out;
  for (const PageNode& node : nodes) out.push_back(node.attribute("id"));
  return out;
}

TEST(PageText, KeepsWhatAReaderSeesTrimmedAndJoined) {
  PageTree page(
      "<!DOCTYPE html><html><head><title> 页 题 </title><style>p{color:red}</style>"
      "<script>var views = 'hits: 42';</script></head>"
      "<body>\n  <p> 第一段\u3000</p><!-- 浏览次数：192 --><p>第二<b>段</b></p>"
      "<template><p>模板</p></template><noscript>无脚本</noscript>"
      "<![CDATA[ignored in html]]><textarea> 文本框 </textarea></body></html>");
  // Outside svg and math, "<![CDATA[" opens a bogus comment under HTML5 rules.
  EXPECT_EQ(page.text("|"), "页 题|第一段|第二|段|无脚本|文本框");
  EXPECT_EQ(page.text(""), "页 题第一段第二段无脚本文本框");
}

TEST(PageText, OfTextAndCommentNodesAndHiddenElements) {
  PageTree page("<div id=d> a <!--c--> <script>s()</script>b </div>");
  PageNode div = page.select_first("#d");
  ASSERT_TRUE(div);
  std::vector<PageNode> kids = div.children();
  // The five are " a ", the comment, a lone space, the script and "b ". The lone space trims to
  // nothing and adds no piece, which is why the joined text is "a b" with a single space.
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_TRUE(kids[0].is_text());
  EXPECT_EQ(kids[0].text(" "), "a");
  EXPECT_FALSE(kids[1].is_text());  // the comment
  EXPECT_EQ(kids[1].text(" "), "");
  EXPECT_EQ(kids[3].tag_name(), "script");
  EXPECT_EQ(kids[3].text(" "), "");
  EXPECT_EQ(div.text(" "), "a b");
}

TEST(PageText, PrefixStopsAfterTheLimitOfVisibleCodePoints) {
  PageTree page("<p id=p><b>一二</b> <b>三 四</b><b>五六七</b><b>八</b></p>");
  PageNode p = page.select_first("#p");
  EXPECT_EQ(p.text_prefix("|", 2), "一二");
  // The prefix ends after a whole piece, not in the middle of one: "一二" is below 3, so all of "三
  // 四" follows. The result can be longer than the limit, and a caller who needs an exact length
  // has to cut it.
  EXPECT_EQ(p.text_prefix("|", 3), "一二|三 四");
  EXPECT_EQ(p.text_prefix("|", 100), p.text("|"));
}

TEST(Select, DocumentOrderEachOnceAcrossTheList) {
  PageTree page(
      "<div id=a class='title x'><h1 id=b class=title>t</h1></div>"
      "<p id=c class=Title></p><span id=title></span><h1 id=e></h1>");
  // The order is that of the page, not of the selector list: the div comes first although "h1" is
  // written first. The element b matches two entries and is returned once.
  EXPECT_EQ(ids_of(page.select("h1, .title, #title")),
            (std::vector<std::string>{"a", "b", "title", "e"}));
  EXPECT_EQ(page.select_first("h1, .title").attribute("id"), "a");
  EXPECT_EQ(ids_of(page.select(".Title")), (std::vector<std::string>{"c"}));  // case-sensitive
  EXPECT_EQ(ids_of(page.select("H1")), (std::vector<std::string>{"b", "e"}));
  EXPECT_EQ(ids_of(page.select("div.title.x, h1#e")), (std::vector<std::string>{"a", "e"}));
  EXPECT_FALSE(page.select_first(".missing"));
}

TEST(Select, DescendantCombinator) {
  PageTree page(
      "<ol><li class=b_algo id=r1><div><h2 id=h1><a id=l1 href=/1>one</a></h2></div></li>"
      "<li class=b_ad id=r2><h2><a id=l2 href=/2>ad</a></h2></li>"
      "<li class=b_algo id=r3><a id=l3 href=/3>no heading</a></li></ol>"
      "<div class=b_algo><div class=b_algo><h2><a id=l4>nested</a></h2></div></div>");
  EXPECT_EQ(ids_of(page.select("li.b_algo h2 a")), (std::vector<std::string>{"l1"}));
  EXPECT_EQ(ids_of(page.select("li.b_algo h2 a, h2 a")),
            (std::vector<std::string>{"l1", "l2", "l4"}));
  // Each part of the selector needs its own ancestor, so a single b_algo around a link is not
  // enough. Likewise "ol * a" needs an element between the two, here the li.
  EXPECT_EQ(ids_of(page.select(".b_algo .b_algo a")), (std::vector<std::string>{"l4"}));
  EXPECT_EQ(ids_of(page.select("ol * a")), (std::vector<std::string>{"l1", "l2", "l3"}));
}

TEST(Select, UnknownTagsMatchByTheirLowerCaseName) {
  PageTree page("<p><O:P id=x>a</O:P><my-widget id=y></my-widget></p>");
  EXPECT_EQ(ids_of(page.select("my-widget")), (std::vector<std::string>{"y"}));
  ASSERT_TRUE(page.select_first("#x"));
  EXPECT_EQ(page.select_first("#x").tag_name(), "o:p");
}

TEST(Select, RefusesFormsOutsideTheSupportedSet) {
  PageTree page("<p></p>");
  // An unsupported form throws instead of matching nothing, so a mistyped selector cannot pass for
  // a page without results.
  for (const char* selector : {"", "a > b", "a[href]", "p:first-child", "a,,b", ". x"}) {
    EXPECT_THROW(page.select(selector), std::invalid_argument) << selector;
  }
}

TEST(Tree, ParentChildrenNextElementTitleLinksAttributes) {
  PageTree page(
      "<html><head><title>T1</title></head><body>"
      "<div id=a>x<p id=b><i id=c></i></p></div><p id=d></p>"
      "<a id=l1 href=''>empty</a><a id=l2>none</a><a id=l3 HREF='/x'>x</a>"
      "<svg><title>svg title</title><a id=l4 href='/svg'>s</a></svg>"
      "<meta id=m content='2024-01-01'></body></html>");
  PageNode a = page.select_first("#a");
  // next_element goes down before it goes on: from a to its child b, then to c, and from c out to
  // d. Text nodes such as the "x" are passed over.
  EXPECT_EQ(a.next_element().attribute("id"), "b");
  EXPECT_EQ(a.next_element().next_element().attribute("id"), "c");
  EXPECT_EQ(page.select_first("#c").next_element().attribute("id"), "d");
  EXPECT_EQ(page.select_first("#c").parent().attribute("id"), "b");
  EXPECT_EQ(a.children().size(), 2u);
  PageNode html = page.select_first("html");
  EXPECT_TRUE(html.parent().is_document());
  EXPECT_FALSE(html.parent().parent());
  EXPECT_EQ(page.title_element().text(" "), "T1");
  // A link is an anchor that has an href, even an empty one; l2 has none and is left out.
  EXPECT_EQ(ids_of(page.links()), (std::vector<std::string>{"l1", "l3", "l4"}));
  EXPECT_TRUE(page.links()[0].has_attribute("href"));
  EXPECT_EQ(page.links()[0].attribute("href"), "");
  EXPECT_EQ(ids_of(page.with_attribute("content")), (std::vector<std::string>{"m"}));
  EXPECT_FALSE(page.select_first("#m").next_element());
}

TEST(Tree, TopLevelNodesHangUnderTheDocument) {
  PageTree page("");
  EXPECT_TRUE(page.document().is_document());
  EXPECT_FALSE(page.title_element());
  EXPECT_EQ(page.text(" "), "");
  // A null node answers with empty results instead of failing, so calls can be chained on a search
  // that found nothing.
  PageNode none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.text(" "), "");
  EXPECT_FALSE(none.next_element());
  EXPECT_TRUE(none.children().empty());
}

TEST(Tree, DeepNestingNeitherOverflowsNorLosesText) {
  std::string html;
  for (int i = 0; i < 5000; ++i) html += "<div class=d>";
  html += "<h1 id=deep>深处标题</h1>";
  PageTree page(html);
  // All 5000 levels must survive, so MAX_ESTIMATED_NESTING has to stay above this depth. The
  // selector with two ".d" parts fits the heading through a great many ancestor pairs, yet returns
  // it once.
  EXPECT_EQ(page.select(".d").size(), 5000u);
  EXPECT_EQ(page.select(".d .d h1").size(), 1u);
  PageNode deep = page.select_first("#deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(page.text(" "), "深处标题");
  EXPECT_EQ(page.select_first(".d").text(" "), "深处标题");
}

TEST(Tree, MarkupBeyondTheByteCapIsDropped) {
  std::string html = "<p id=first>开头</p>";
  // The spaces alone use up the byte cap, so the last paragraph lies beyond it however short the
  // page is otherwise.
  html.append(MAX_PARSED_MARKUP, ' ');
  html += "<p id=late>结尾</p>";
  PageTree page(std::move(html));
  EXPECT_TRUE(page.select_first("#first"));
  EXPECT_FALSE(page.select_first("#late"));
}

TEST(TextIndex, AgreesWithTheTreeWalkOnEveryElementOfRealPages) {
  for (const char* file : {"real/articles/itsc.nju.edu.cn-536579.html",
                           "real/articles/www.nmg.gov.cn-jrgz-t20220211_2004628.html",
                           "real/lists/www.fudan.edu.cn-home.html"}) {
    PageTree page(testing_support::read_page_fixture(file));
    EXPECT_EQ(page.text_of(page.document(), "\n"), page.document().text("\n")) << file;
    std::string joined;
    for (std::string_view piece : page.text_pieces()) {
      // Testing joined for emptiness finds the first piece only as long as the pieces themselves
      // are not empty.
      joined += (joined.empty() ? "" : "\n") + std::string(piece);
    }
    EXPECT_EQ(joined, page.text("\n")) << file;
    size_t compared = 0;
    // Starts behind the document node, which was compared above, and visits the elements in page
    // order.
    for (PageNode node = page.document().next_element(); node; node = node.next_element()) {
      ASSERT_EQ(page.text_of(node, " "), node.text(" ")) << file << " " << node.tag_name();
      ASSERT_EQ(page.text_of(node, "|", 50), node.text_prefix("|", 50)) << file;
      ++compared;
    }
    // Without this check a walk that ended at once would pass, having compared nothing.
    EXPECT_GT(compared, 100u) << file;
  }
}

TEST(Select, EachListInOneWalkAgreesWithSeparateWalks) {
  PageTree page(testing_support::read_page_fixture("real/lists/www.fudan.edu.cn-home.html"));
  const std::vector<std::string_view> lists = {"li", ".title, h1", "div a", "#none", "ul li a"};
  auto each = page.select_each(lists);
  auto firsts = page.select_first_each(lists);
  ASSERT_EQ(each.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(each[i], page.select(lists[i])) << lists[i];
    EXPECT_EQ(firsts[i], page.select_first(lists[i])) << lists[i];
  }
  // Two empty answers would also be equal, so at least one list must really find something.
  EXPECT_FALSE(each[0].empty());
}

TEST(RealPages, SearchAnswerSelectorListFindsResultsAndAdsOnce) {
  PageTree page(
      testing_support::read_page_fixture("real/search/www.bing.com-kaffeemaschine-kaufen.html"));
  EXPECT_EQ(page.select("li.b_algo").size(), 6u);
  EXPECT_EQ(page.select("h2 a").size(), 18u);
  // The 6 results are among the 18 headings' links, so the union stays at 18 and does not grow to
  // 24.
  EXPECT_EQ(page.select("li.b_algo h2 a, h2 a").size(), 18u);
  EXPECT_EQ(page.select("li.b_algo h2 a").size(), 6u);
}

}  // namespace
}  // namespace quorvane
