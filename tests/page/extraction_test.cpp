/*
 * Feeds small inputs to pick_title, find_meta_date, extract_view_info and extract_view_from_soup
 * and compares the results with exact strings. The rows of each table run as separate tests. Three
 * of the functions read a page, so their tests first parse the row's markup into a PageTree;
 * extract_view_info takes bare text. A view count is checked twice, as the number and as the piece
 * of text it was matched in, so a right number taken from the wrong place still fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/page/extraction.h"

namespace quorvane {
namespace {

// Appends whole pieces, so a UTF-8 character of several bytes is not split: repeat("标", 20) is 20
// characters but 60 bytes. The length limits below count characters, not bytes. A count of zero or
// less gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// ---- pick_title ----

struct TitleCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it has to be
  // unique in its table and free of spaces and punctuation other than the underscore.
  const char* name;
  // A std::string, since many rows join literals with repeat() at run time.
  std::string html;
  std::string expected;
};

// Holds no state; it only ties TEST_P to the row type.
class PickTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PickTitle, Picks) {
  PageTree page(GetParam().html);
  EXPECT_EQ(pick_title(page), GetParam().expected);
}

// A heading or title block is taken from 4 to 120 characters, both included. "四个\n字" just passes,
// because the line break becomes a space and counts as the fourth character; 121 characters fall
// through to the <title>. The <title> is the last resort and has no lower limit: "短" is returned
// as it is, and 130 characters are cut to 120. A selector whose first match fails is given up,
// even if its second match would fit.
INSTANTIATE_TEST_SUITE_P(
    Rules, PickTitle,
    ::testing::Values(
        TitleCase{"short_h1_gives_way_to_class_title",
                  "<title>站点</title><h1>首页</h1><div class=title>" + repeat("标", 20) + "</div>",
                  repeat("标", 20)},
        TitleCase{"long_h1_falls_back_to_document_title_cut_to_120",
                  "<title>" + repeat("文", 130) + "</title><h1>" + repeat("长", 130) + "</h1>",
                  repeat("文", 120)},
        TitleCase{"nothing_at_all", "<p>正文</p>", ""},
        TitleCase{"short_document_title_is_returned_anyway", "<title> 短 </title><p>x</p>", "短"},
        TitleCase{"exactly_4", "<title>文档标题</title><h1> 四个\n字 </h1>", "四个 字"},
        TitleCase{"exactly_120", "<title>文档标题</title><h1>" + repeat("字", 120) + "</h1>",
                  repeat("字", 120)},
        TitleCase{"3_is_too_short", "<title>文档标题</title><h1>三个字</h1>", "文档标题"},
        TitleCase{"121_is_too_long", "<title>文档标题</title><h1>" + repeat("字", 121) + "</h1>",
                  "文档标题"},
        TitleCase{"only_the_first_match_of_a_selector_is_tried",
                  "<title>文档标题</title><h1>首页</h1><h1>第二个一级标题</h1>", "文档标题"},
        TitleCase{"selector_order_beats_document_order",
                  "<div class=title>栏目名称标题</div><h1>正文的大标题</h1>", "正文的大标题"},
        TitleCase{"text_pieces_joined_with_space_and_cleaned",
                  "<h1>上半句<div>下半句</div>\n\u00a0</h1>", "上半句 下半句"},
        TitleCase{"class_is_case_sensitive",
                  "<title>文档标题</title><div class=article_title>大小写不同的类</div>",
                  "文档标题"},
        TitleCase{"id_title", "<title>文档标题</title><span id=title>按编号找到的标题</span>",
                  "按编号找到的标题"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- find_meta_date ----

struct DateCase {
  const char* name;
  std::string html;
  // Year, month and day with leading zeros, whatever the form in the page; empty when no date is
  // found.
  std::string expected;
};

class FindMetaDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(FindMetaDate, Finds) {
  PageTree page(GetParam().html);
  EXPECT_EQ(find_meta_date(page), GetParam().expected);
}

// The sources are tried in turn: content attributes, then value attributes, then the page text. An
// <input> standing earlier in the page therefore loses to a later <meta>. A date that the calendar
// lacks, such as 30 February, does not end the search. For the text limit, 3980 letters, a space
// and the 9 characters of the date end at 3990, inside 4000; with 3995 letters the cut falls right
// after "2024".
INSTANTIATE_TEST_SUITE_P(
    Rules, FindMetaDate,
    ::testing::Values(
        DateCase{"content_before_any_value",
                 "<input value='2024-01-01'><meta name=pub content='2024-03-05'>", "2024-03-05"},
        DateCase{"impossible_date_is_passed_over",
                 "<meta content='2024-02-30'><meta content=''><meta content='2024/3/1 10:00'>",
                 "2024-03-01"},
        DateCase{"value_when_no_content_has_one",
                 "<meta content='zh-CN'><option value='20240102'>x</option>", "2024-01-02"},
        DateCase{"page_text_within_4000", "<p>" + repeat("x", 3980) + " 2024年3月5日</p>",
                 "2024-03-05"},
        DateCase{"page_text_beyond_4000_is_not_read",
                 "<p>" + repeat("x", 3995) + " 2024年3月5日</p>", ""},
        DateCase{"no_date", "<p>没有日期</p>", ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- extract_view_info ----

struct ViewTextCase {
  const char* text;
  // Empty braces give a default ViewResult, which is how a row says that no count may be found.
  ViewResult expected;
};

class ExtractViewInfo : public ::testing::TestWithParam<ViewTextCase> {};

// These rows have no names, so the streamed text is what tells which input failed.
TEST_P(ExtractViewInfo, Finds) {
  ViewResult got = extract_view_info(GetParam().text);
  EXPECT_EQ(got.value, GetParam().expected.value) << GetParam().text;
  EXPECT_EQ(got.matched_text, GetParam().expected.matched_text) << GetParam().text;
}

// When a label is repeated, the later count is expected: 12 and then 35 gives 35. Digits stay as
// written, so "012" keeps its zero and full-width digits stay full-width. The matched text has its
// spaces cleaned: a no-break space and a space before the 7 become one space. Case is ignored
// widely enough for the long s in "hitſ" to match. A bare space is not enough after "views", while
// "阅读12" needs no separator at all.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExtractViewInfo,
    ::testing::Values(
        ViewTextCase{"浏览次数：12 其他 浏览次数：35", {"35", "浏览次数：35"}},
        ViewTextCase{"点击：9 点击：10", {"10", "点击：10"}},
        ViewTextCase{"浏览：1234567 浏览：999999", {"999999", "浏览：999999"}},
        ViewTextCase{"Hits:500 阅读12", {"12", "阅读12"}},
        ViewTextCase{"浏览12次", {"12", "浏览12次"}},
        ViewTextCase{"已浏览123次", {"123", "浏览123"}},
        ViewTextCase{"浏览量：012", {"012", "浏览量：012"}},
        ViewTextCase{"阅读：１２３", {"１２３", "阅读：１２３"}}, ViewTextCase{"查看：12", {}},
        ViewTextCase{"浏览人次：12", {}}, ViewTextCase{"", {}}, ViewTextCase{" \u3000 ", {}},
        ViewTextCase{"浏览次数：\u00a0 7", {"7", "浏览次数： 7"}},
        ViewTextCase{"HITS = 7", {"7", "HITS = 7"}}, ViewTextCase{"hitſ:4", {"4", "hitſ:4"}},
        ViewTextCase{"ClickCount: 5 views=88", {"88", "views=88"}}, ViewTextCase{"views 88", {}},
        ViewTextCase{"查看次数:3 访问：2", {"3", "查看次数:3"}},
        ViewTextCase{"阅读数(15878）", {}}));

// ---- extract_view_from_soup ----

struct ViewPageCase {
  const char* name;
  std::string html;
  ViewResult expected;
};

class ExtractViewFromSoup : public ::testing::TestWithParam<ViewPageCase> {};

TEST_P(ExtractViewFromSoup, Finds) {
  PageTree page(GetParam().html);
  ViewResult got = extract_view_from_soup(page);
  EXPECT_EQ(got.value, GetParam().expected.value);
  EXPECT_EQ(got.matched_text, GetParam().expected.matched_text);
}

// Its letters hold no label and no digit, so it adds length to a parent without adding a count.
const std::string FILLER = "<p>" + repeat("x", 300) + "</p>";

// The size of a number does not decide between candidates: 5 beats 99 because its block also shows
// a publication time, and 41 beats 500 because of the wording of its line. With equal scores the
// first candidate stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExtractViewFromSoup,
    ::testing::Values(
        ViewPageCase{"equal_scores_keep_the_earlier_candidate",
                     "<div class=info>浏览次数：12</div><div class=info>浏览次数：34</div>",
                     {"12", "浏览次数：12"}},
        ViewPageCase{"english_only_count_through_the_fallback",
                     "<h1>一篇文章的标题</h1><p>views=88</p>",
                     {"88", "views=88"}},
        ViewPageCase{"nothing", "<h1>一篇文章的标题</h1><p>正文</p>", {}},
        ViewPageCase{"counts_in_scripts_and_comments_are_not_text",
                     "<h1>一篇文章的标题</h1><span><!--浏览次数：192--></span>"
                     "<script>document.write('浏览：99 hits=5')</script>",
                     {}},
        // The parent is longer than 300 code points, so only its children are taken; the
        // twelve children are counted over all nodes, whitespace included: "浏览：1" is the
        // twelfth node (base 115), "浏览：22" the fourteenth, reached only as one of the eight
        // elements after the anchor (base 110).
        ViewPageCase{"parent_too_long_children_counted_over_all_nodes",
                     "<div> <h1>一篇文章的标题</h1> <p>a</p> <p>b</p> <p>c</p> <p>d</p> "
                     "<p>浏览：1</p> <p>浏览：22</p> " +
                         FILLER + "</div>",
                     {"1", "浏览：1"}},
        // The same text offered first as a child (base 115) and again as a meta block (which
        // would be base 120) keeps 115, so the later block with base 120 wins.
        ViewPageCase{"first_base_score_stands",
                     "<div class=source>发布时间：2024-01-02 作者：李四 浏览：7</div>"
                     "<div><h1>一篇文章的标题</h1>"
                     "<div class=info>发布时间：2024-01-01 作者：张三 浏览：5</div>" +
                         FILLER + "</div>",
                     {"7", "浏览：7"}},
        // The title anchor is the earliest match of the whole list: the .title block before
        // the h1; its neighbour holds the count.
        ViewPageCase{"anchor_is_the_earliest_title_match",
                     "<div><div class=title>栏目</div><span>浏览：3</span></div>" + FILLER +
                         "<div><h1>正文标题在这</h1><p>浏览：9</p></div>",
                     {"3", "浏览：3"}},
        // Lines: the "浏览次数" line outscores a plain meta line.
        ViewPageCase{"lines_with_view_count_words",
                     "<p>点击：500</p>\n<pre>正文\n浏览次数：41\n</pre>",
                     {"41", "浏览次数：41"}},
        ViewPageCase{
            "publication_time_bonus_counts",
            "<div class=meta>阅读：99</div><div class=meta>发布时间：2024-01-01 阅读：5</div>",
            {"5", "阅读：5"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Looping over VIEW_KEYWORDS covers a word added to the list later. The English labels are left
// out of the keywords even though extract_view_info accepts "views=88".
TEST(ContainsViewKeyword, AnyOfTheFiveWords) {
  for (std::string_view word : VIEW_KEYWORDS) EXPECT_TRUE(contains_view_keyword(word));
  EXPECT_FALSE(contains_view_keyword("views hits"));
}

}  // namespace
}  // namespace quorvane
