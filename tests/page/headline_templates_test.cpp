// The headline on site templates the reader was not tuned on: whole pages of DedeCMS, ASP.NET,
// old table and K-12 school templates where sidebars, list headings and the site's name compete
// with the headline, and headlines written over two lines. Each page is read as the crawler
// would see it (its bytes decoded without a declared charset) and without a link-text hint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fetch/body_decoder.h"
#include "engine/page/page_tree.h"
#include "engine/page/reading/person_reader.h"
#include "page_test_support.h"

namespace quorvane {
namespace {

using testing_support::read_page_fixture;

struct TemplateCase {
  const char* file;      // under tests/data/page/headline/
  const char* headline;  // what a person calls the headline
  const char* date;      // the publication date, or nullptr where the page only shows a date
                         // under a label the date reading does not take ("更新时间")
};

std::ostream& operator<<(std::ostream& out, const TemplateCase& c) {
  return out << c.file;
}

PersonReading read_fixture(const std::string& file) {
  const PageTree page(decode_body(read_page_fixture("headline/" + file), "").text);
  return read_like_a_person(page, {});
}

class HeadlineOnTemplates : public testing::TestWithParam<TemplateCase> {};

TEST_P(HeadlineOnTemplates, IsTheArticlesWholeHeadline) {
  const TemplateCase& want = GetParam();
  const PersonReading reading = read_fixture(want.file);
  EXPECT_EQ(reading.title.value, want.headline) << reading.title.evidence;
  if (want.date != nullptr) {
    EXPECT_EQ(reading.date.value, want.date) << reading.date.evidence;
  }
}

const std::vector<TemplateCase> TEMPLATE_CASES = {
    // Sidebars before the article, their headings above dated lists of links.
    TemplateCase{"dede_left_sidebar.html", "我校举行2023年秋季田径运动会", "2023-11-08"},
    TemplateCase{"aspnet_label_table.html", "县一中召开秋季学期家长委员会会议", "2023-10-31"},
    TemplateCase{"k12_left_menu_picture_news.html", "“红领巾心向党”主题队日", "2023-10-13"},
    TemplateCase{"font_headline_table_gbk.html", "我校在县中学生运动会上再创佳绩", nullptr},
    // The <title> is only the site's name, which the page header repeats.
    TemplateCase{"title_is_site_name_header_h1.html", "我校举行2023年秋季开学典礼暨表彰大会",
                 "2023-09-01"},
    TemplateCase{"aspnet_lbltitle_hot_list_first.html", "城关二小开展冬季校园安全大检查",
                 "2023-12-04"},
    // Headlines over two lines.
    TemplateCase{"subtitle_h2_dash.html", "坚守育人初心 书写奉献答卷——记我校“最美教师”李明华老师",
                 "2023-09-08"},
    TemplateCase{"subtitle_div_gbk.html",
                 "市教育局来我校开展教学视导工作 聚焦课堂提质增效 助力“双减”落地", "2023-11-15"},
    TemplateCase{"title_block_two_lines.html",
                 "凝心聚力促发展 踔厉奋发谱新篇 我校召开2024年春季学期工作部署会", "2024-02-23"},
    TemplateCase{"br_between_styled_spans.html",
                 "产教融合育英才 匠心筑梦向未来——我校举办第十届职业教育活动周", "2023-05-12"},
    // What stands below a headline and is not part of it: a column name, a lead.
    TemplateCase{"column_name_and_meta_in_title_block.html", "小手拉大手 垃圾分类我先行",
                 "2023-06-05"},
    TemplateCase{"lead_paragraph_below_headline.html", "我校举办第五届教职工气排球比赛",
                 "2023-10-30"}};

INSTANTIATE_TEST_SUITE_P(Pages, HeadlineOnTemplates, testing::ValuesIn(TEMPLATE_CASES));

TEST(HeadlineOnTemplates, TheTableCoversEveryFixture) {
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUORVANE_TEST_DATA) + "/page/headline")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, TEMPLATE_CASES.size());
}

// Each rule on its own, in a page cut down to what shows it.
struct SnippetCase {
  const char* name;
  std::string html;
  std::string headline;
};

std::ostream& operator<<(std::ostream& out, const SnippetCase& c) {
  return out << c.name;
}

class HeadlineRule : public testing::TestWithParam<SnippetCase> {};

TEST_P(HeadlineRule, ReadsWhatAPersonReads) {
  const PersonReading reading = read_like_a_person(PageTree(GetParam().html), {});
  EXPECT_EQ(reading.title.value, GetParam().headline) << reading.title.evidence;
}

const std::string META = "<div>发布时间：2024-03-05 浏览：12</div><p>正文第一段。</p>";

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlineRule,
    testing::Values(
        SnippetCase{"HeadingOfADatedListIsABlockHeading",
                    "<title>某某中学</title><h2>热点新闻</h2>"
                    "<ul><li><a href=/1>我校召开教代会</a> 2024-03-01</li>"
                    "<li><a href=/2>期中考试安排</a> 2024-02-27</li></ul>"
                    "<div class=bt>春季学期开学典礼</div>" +
                        META,
                    "春季学期开学典礼"},
        SnippetCase{"ToolBarOfLinksBetweenHeadlineAndMetaLine",
                    "<h2>春季学期开学典礼</h2><div><a href=#>打印</a></div>"
                    "<div><a href=#>关闭</a></div>" +
                        META,
                    "春季学期开学典礼"},
        SnippetCase{"SiteNameThatTheCopyrightLineRepeats",
                    "<title>某某镇中心小学</title><h1>某某镇中心小学</h1>"
                    "<h3>春季学期开学典礼</h3>" +
                        META + "<div>版权所有：某某镇中心小学</div>",
                    "春季学期开学典礼"},
        SnippetCase{"SiteNameThatLinksToTheFrontPage",
                    "<title>某某镇中心小学</title><div class=school><h1><a href=../index.html>"
                    "某某镇中心小学</a></h1></div><h3>春季学期开学典礼</h3>" +
                        META,
                    "春季学期开学典礼"},
        SnippetCase{"DashedSubtitleBelowTheHeadline",
                    "<h1>春季学期开学典礼</h1><h2>——新学期新气象</h2>" + META,
                    "春季学期开学典礼——新学期新气象"},
        SnippetCase{"HeadingsOfTwoRanksInATitleBlockStayApart",
                    "<div class=title><h2>春季学期开学典礼</h2><h3>全体师生参加</h3></div>" + META,
                    "春季学期开学典礼"},
        SnippetCase{"ShortHeadlineThatTheTitleNamesAboveADetailsLine",
                    "<title>图书馆-某某学院</title><div class=title><p>图书馆</p>"
                    "<p>发布人：admin 点击数：4236</p></div><p>x</p><div>版权所有：某某学院</div>",
                    "图书馆"},
        SnippetCase{"DetailsLabelInTheTitleBlockIsNoSecondLine",
                    "<div class=title><p>春季学期开学典礼</p><p>作者：校办</p></div>" + META,
                    "春季学期开学典礼"},
        SnippetCase{
            "SentenceBelowTheHeadlineIsALead",
            "<div class=title><p>春季学期开学典礼</p><p>全体师生参加了典礼。</p></div>" + META,
            "春季学期开学典礼"},
        SnippetCase{"SecondLineAboveTheTextWhenNoMetaLineIsShown",
                    "<title>某某中学</title><div class=title><p>春季学期开学典礼</p>"
                    "<p>新学期新气象</p></div><p>" +
                        std::string(70, 'x') + "</p>",
                    "春季学期开学典礼 新学期新气象"}));

}  // namespace
}  // namespace quorvane
