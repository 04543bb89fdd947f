/*
 * Checks how a page is turned into an outline: its links with their roles, its entries with their
 * dates, its blocks of entries and the address of the list's next page. Each test writes a small
 * HTML body, has outline() parse and outline it, and reads the result through entries_of, link_to
 * or the blocks. Entries and blocks refer to links by index, so a role or address is looked up in
 * the links vector. Dates without a year depend on the other dates of the page and on the day
 * passed as today, which is why some tests set that day themselves.
 */
#include "engine/crawl/page_outline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace quorvane {
namespace {

using ::testing::ElementsAre;

// Ends in a slash, so paths are appended without a leading one; its host is the one outline()
// names as the site's own.
const std::string SITE = "http://www.school.cn/";

// The tree is destroyed on return while the tests go on reading the outline, so nothing in a
// PageOutline may point into the tree. The argument today matters only where a page shows a month
// and day without a year.
PageOutline outline(const std::string& body, const std::string& address = SITE,
                    const std::string& today = "2025-07-01") {
  const PageTree page("<html><head><title>学校</title></head><body>" + body + "</body></html>");
  return outline_page(page, {address, {"www.school.cn"}, today});
}

// The entries' titles, dates and kinds, in the order shown.
std::vector<std::string> entries_of(const PageOutline& o) {
  // Each entry becomes one string, such as "title|2025-06-20|kind", so that a mismatch shows
  // title, date and kind together. The kind is printed as its number.
  std::vector<std::string> out;
  for (const OutlineEntry& e : o.entries) {
    // An entry can refer to a link that was given another role in the end; such entries are left
    // out.
    if (o.links[e.link].role != LinkRole::entry) continue;
    out.push_back(o.links[e.link].text + "|" + e.date + "|" +
                  std::to_string(static_cast<int>(e.date_kind)));
  }
  return out;
}

// Returns the first link with this address. Where a heading and a more link lead to the same page,
// the later one has to be reached by its index instead. The pointer is valid only as long as the
// outline.
const OutlineLink* link_to(const PageOutline& o, const std::string& path) {
  for (const OutlineLink& link : o.links) {
    if (link.address == SITE + path) return &link;
  }
  return nullptr;
}

// Built from the enum so that expectations follow if its values move. An entry without a date is
// written out as "||0" in the tests and would have to be changed by hand.
const std::string SHOWN = std::to_string(static_cast<int>(ListDate::shown));
const std::string INFERRED = std::to_string(static_cast<int>(ListDate::inferred));
const std::string ADDRESS = std::to_string(static_cast<int>(ListDate::address));

TEST(PageOutline, EntriesOfADatedListWithTheirDates) {
  const PageOutline o = outline(
      "<ul class=news>"
      "<li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><span>[2025-06-18]</span> <a href=/info/1/2.htm>教师节表彰大会召开</a></li>"
      "<li><a href=/info/1/1.htm title=关于做好暑假安全工作的通知>关于做好暑假安全...</a>"
      "<em>2025年6月1日</em></li></ul>");
  // The third title comes from the title attribute, because the visible text is cut off with dots.
  // The three dates stand after the link, before it in brackets, and in Chinese notation.
  EXPECT_THAT(entries_of(o), ElementsAre("学校举行秋季运动会|2025-06-20|" + SHOWN,
                                         "教师节表彰大会召开|2025-06-18|" + SHOWN,
                                         "关于做好暑假安全工作的通知|2025-06-01|" + SHOWN));
  ASSERT_EQ(o.blocks.size(), 1u);
  EXPECT_EQ(o.blocks[0].dated, 3u);
  EXPECT_EQ(o.blocks[0].newest, "2025-06-20");
  EXPECT_EQ(o.blocks[0].oldest, "2025-06-01");
}

TEST(PageOutline, AListRunTogetherInOneCellDatesEachEntryByItsOwnLine) {
  // Old news systems write a column as lines of one table cell, separated by <br>, the date
  // after the title or before it; a scrolling ticker runs them on one line.
  const PageOutline after = outline(
      "<table><tr><td>"
      "<a href=/news/show.asp?id=301>我校举行冬季运动会开幕式</a> (2025-06-20)<br>"
      "<a href=/news/show.asp?id=300>四年级开展科技节系列活动</a> <font color=#999>[06-12]</font>"
      "<br><a href=/news/show.asp?id=299>家长开放日活动圆满结束</a><br>"
      "<a href=/news/show.asp?id=298>秋季教研活动周启动</a> 2025/05/18<br>"
      "</td></tr></table>");
  // The year missing from [06-12] follows from the full dates beside it. 2025/05/18 stands after
  // the title of entry 298, so it must not move up to entry 299, whose own line has no date.
  EXPECT_THAT(entries_of(after),
              ElementsAre("我校举行冬季运动会开幕式|2025-06-20|" + SHOWN,
                          "四年级开展科技节系列活动|2025-06-12|" + INFERRED,
                          // Its line shows no date; the next line's is not its.
                          "家长开放日活动圆满结束||0", "秋季教研活动周启动|2025-05-18|" + SHOWN));

  const PageOutline before = outline(
      "<div>2025-06-20 <a href=/news/show.asp?id=301>我校举行冬季运动会开幕式</a><br>"
      "2025-06-12 <a href=/news/show.asp?id=300>四年级开展科技节系列活动</a><br></div>");
  // Here 2025-06-12 directly follows the first entry's line break. Taking the date after each
  // title, as in the list above, would give the first entry the second one's day.
  EXPECT_THAT(entries_of(before), ElementsAre("我校举行冬季运动会开幕式|2025-06-20|" + SHOWN,
                                              "四年级开展科技节系列活动|2025-06-12|" + SHOWN));

  const PageOutline ticker = outline(
      "<marquee><a href=/info/3/301.htm>热烈祝贺我校学子在省赛中获奖</a> 2025-06-11 "
      "<a href=/info/3/300.htm>我校召开期末家长会</a> 2025-06-09</marquee>");
  // Without line breaks, 2025-06-11 stands between two titles and touches both. It belongs to the
  // first, as the second has 2025-06-09 after it.
  EXPECT_THAT(entries_of(ticker), ElementsAre("热烈祝贺我校学子在省赛中获奖|2025-06-11|" + SHOWN,
                                              "我校召开期末家长会|2025-06-09|" + SHOWN));
}

TEST(PageOutline, DatesThatScriptsWriteIntoEntriesAndDatesInAddresses) {
  // A template that fills each entry's day from a script right after it, and a system that
  // writes the day into the address.
  const PageOutline o = outline(
      "<div class=list><div class=item><div id=day_7></div>"
      "<p><a href=/info/1/7.htm>校长带队赴企业调研交流</a></p></div>"
      "<script>document.getElementById('day_7').innerHTML = \"2025-06-14\".substring(8);"
      "</script>"
      "<div class=item><div id=day_8></div><p><a href=/info/1/8.htm>学生志愿服务队获表彰</a>"
      "</p></div><script>document.getElementById('day_8').innerHTML=\"2025-06-12\";</script>"
      "</div><ul><li><a href=/xw/202506/t20250610_1.html>新学期教学工作会议召开</a></li>"
      "<li><a href=/xw/202506/t20250609_2.html>图书馆开展读书月活动</a></li></ul>");
  // In the browser substring(8) would leave only "14" of 2025-06-14; the outline takes the whole
  // date from the script's string. In the second list t20250610 in the address gives 2025-06-10,
  // marked as read from the address.
  EXPECT_THAT(entries_of(o), ElementsAre("校长带队赴企业调研交流|2025-06-14|" + SHOWN,
                                         "学生志愿服务队获表彰|2025-06-12|" + SHOWN,
                                         "新学期教学工作会议召开|2025-06-10|" + ADDRESS,
                                         "图书馆开展读书月活动|2025-06-09|" + ADDRESS));
}

TEST(PageOutline, AMonthAndDayTakeTheYearOfThePagesNewestDate) {
  const PageOutline o = outline(
      "<ul><li><a href=/a/1.htm>学校举行秋季运动会</a><span>2021-04-15</span></li>"
      "<li><a href=/a/2.htm>一年级新生入学教育</a><span>2021-04-10</span></li></ul>"
      "<ul><li><a href=/b/1.htm>关于清明节放假的通知</a><span>04/02</span></li>"
      "<li><a href=/b/2.htm>寒假值班安排表公示</a><span>12-30</span></li></ul>");
  // The newest full date on the page is the anchor, although today is 2025-07-01. 04/02 fits into
  // 2021, but 12-30 of 2021 would lie after the anchor, so it goes back to 2020.
  EXPECT_EQ(o.anchor_date, "2021-04-15");
  EXPECT_THAT(entries_of(o), ElementsAre("学校举行秋季运动会|2021-04-15|" + SHOWN,
                                         "一年级新生入学教育|2021-04-10|" + SHOWN,
                                         "关于清明节放假的通知|2021-04-02|" + INFERRED,
                                         "寒假值班安排表公示|2020-12-30|" + INFERRED));
}

TEST(PageOutline, AnEntryTakesTheDateNearestItsTitle) {
  // A department's box: lines without page links (their dates are theirs), then one linked
  // entry with its own month and day inside the link.
  const PageOutline o = outline(
      "<div class=col><div class=nbox><div class=title>教学动态</div><ul>"
      "<li><a href=\"javascript:;\">政校企三方携手 共筑技能人才发展之路<span>07-09</span></a></li>"
      "<li><a href=\"javascript:;\">专家应邀来我院开展讲座<span>05-10</span></a></li></ul></div>"
      "<div class=nbox><div class=title>学籍管理</div><ul><li><a href=/xj/21919.html>"
      "<span>2020年秋季学期转专业</span><span>12-31</span></a></li></ul></div></div>",
      SITE, "2021-01-05");
  // No full date stands on the page, so the year comes from today, 2021-01-05: 12-31 of 2021 is
  // still to come, which leaves 2020. The dates 07-09 and 05-10 belong to lines that lead to no
  // page and must not reach this entry. Its text joins both spans with a space.
  EXPECT_THAT(entries_of(o), ElementsAre("2020年秋季学期转专业 12-31|2020-12-31|" + INFERRED));
}

TEST(PageOutline, AMonthAndDayTakeTheYearOfTheirAddressWhenItHoldsTheSameDay) {
  // A department's page lists old entries by month and day; the system wrote the day into each
  // address, year and all. Where the address holds another day it says nothing of this one.
  const PageOutline o = outline(
      "<ul><li><a href=/2019_06/21_10/content-19787.html>实验室安全检查工作通报</a>"
      "<span>06-21</span></li>"
      "<li><a href=/2020_12/31_00/content-21919.html>秋季学期转专业名单公示</a>"
      "<span>12-31</span></li>"
      "<li><a href=/2020_11/02_09/content-21001.html>期中教学检查安排的通知</a>"
      "<span>11-05</span></li></ul>",
      SITE, "2021-01-05");
  // By today's date alone 06-21 would fall in 2020; the address holds 2019_06/21, the same day,
  // and so corrects the year to 2019. The third address holds 2 November while the list shows
  // 11-05, so the address is ignored and the year is inferred.
  EXPECT_THAT(entries_of(o), ElementsAre("实验室安全检查工作通报|2019-06-21|" + ADDRESS,
                                         "秋季学期转专业名单公示|2020-12-31|" + ADDRESS,
                                         "期中教学检查安排的通知|2020-11-05|" + INFERRED));
}

TEST(PageOutline, ALoneLinkAndBracketedLabelsAreNoEntries) {
  const PageOutline o = outline(
      "<p><a href=/info/1/9.htm>一篇孤立的文章链接标题</a></p>"
      "<ul><li><a href=/tz.htm>[ 通知公告 ]</a></li><li><a "
      "href=/xw.htm>【学校新闻】</a></li></ul>");
  // An address in an article's form is not enough: the first link has no date and no neighbours.
  // The bracketed texts form a list, but they are names of columns.
  EXPECT_TRUE(entries_of(o).empty());
  EXPECT_EQ(link_to(o, "info/1/9.htm")->role, LinkRole::other);
}

TEST(PageOutline, ABlockShowingItsOneDatedEntryIsAList) {
  // A column's block on a department's page that shows its only recent entry, dated.
  const PageOutline o = outline(
      "<div class=nbox><div class=title>学籍管理</div><ul><li><a href=/2020_12/31_00/"
      "content-21919.html title=2020年秋季学期转专业名单公示><span>2020年秋季学期转专业</span>"
      "<span class=label_datatime>12-31</span></a></li></ul></div>",
      SITE, "2021-01-05");
  // One entry is enough here because it is dated. The visible text is kept although the title
  // attribute is longer, since it is not cut off with dots.
  EXPECT_THAT(entries_of(o), ElementsAre("2020年秋季学期转专业 12-31|2020-12-31|" + ADDRESS));
}

TEST(PageOutline, TheBlocksMoreLinkHeadingAndTabs) {
  const PageOutline o = outline(
      "<div class=box><div class=tit><a href=/xw.htm>学校新闻</a><a href=/tz.htm>通知公告</a>"
      "<a href=/xw.htm class=more>更多&gt;&gt;</a></div>"
      "<ul><li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><a href=/info/1/2.htm>教师节表彰大会召开</a><span>2025-06-18</span></li></ul></div>");
  ASSERT_EQ(o.blocks.size(), 1u);
  // A block without a more link holds -1, and the cast below would turn that into a huge index, so
  // the test has to stop here.
  ASSERT_GE(o.blocks[0].more_link, 0);
  EXPECT_EQ(o.links[static_cast<size_t>(o.blocks[0].more_link)].role, LinkRole::more);
  EXPECT_EQ(o.links[static_cast<size_t>(o.blocks[0].more_link)].address, SITE + "xw.htm");
  size_t headings = 0;
  for (const OutlineLink& link : o.links) headings += link.role == LinkRole::heading;
  // The two tabs count; the 更多 link does not, even though it leads to the same page as the first
  // tab.
  EXPECT_EQ(headings, 2u);
}

// A block head's 更多 drawn as a picture: named for it (file or alt), or a wordless picture
// before the list; not a picture that leads to an article or one that stands before another list.
struct PictureButtonCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string head;     // the block's head, before its list
  std::string more_to;  // the path the block's more link leads to, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const PictureButtonCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureButton : public ::testing::TestWithParam<PictureButtonCase> {};

// The fixed part of the page has a plain heading and two dated entries, so there is one block
// whatever the case adds, and the only possible more link is the one in c.head.
TEST_P(PictureButton, IsTheBlocksMoreLink) {
  const PictureButtonCase& c = GetParam();
  const PageOutline o = outline(
      "<div class=box><div class=hd><span>校园新闻</span>" + c.head +
      "</div><ul><li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><a href=/info/1/2.htm>教师节表彰大会召开</a><span>2025-06-18</span></li></ul></div>");
  ASSERT_EQ(o.blocks.size(), 1u);
  const int more = o.blocks[0].more_link;
  // The cases without a button must return before the index is used below.
  if (c.more_to.empty()) {
    EXPECT_EQ(more, -1);
    return;
  }
  ASSERT_GE(more, 0);
  EXPECT_EQ(o.links[static_cast<size_t>(more)].role, LinkRole::more);
  EXPECT_EQ(o.links[static_cast<size_t>(more)].address, SITE + c.more_to);
}

// The first three cases each carry one sign: the file name more, its pinyin gengduo followed by a
// query, or 更多 in the alt text of a file whose name says nothing. The wordless picture has none of
// these and counts by its place in the head. The next two stand in the same place but lead to
// articles, the second of them to the block's own first entry.
INSTANTIATE_TEST_SUITE_P(
    PageOutline, PictureButton,
    ::testing::Values(
        PictureButtonCase{"FileNamedMore", "<a href=/xyxw/><img src=/images/more.gif></a>",
                          "xyxw/"},
        PictureButtonCase{"FileNamedGengduo",
                          "<a href=/xyxw/><img src=\"/skin/gengduo.png?v=2\"></a>", "xyxw/"},
        PictureButtonCase{"AltSaysMore",
                          "<a href=/xyxw/><img src=/images/btn3.png alt=\"更多>>\"></a>", "xyxw/"},
        PictureButtonCase{"WordlessPictureInTheHead",
                          "<a href=/xyxw/list.htm><img src=/images/index_r3_c5.jpg alt=\"\"></a>",
                          "xyxw/list.htm"},
        PictureButtonCase{"APictureOfAnArticle",
                          "<a href=/info/1/9.htm><img src=/upload/photo.jpg></a>", ""},
        PictureButtonCase{"APictureOfTheBlocksOwnEntry",
                          "<a href=/info/1/3.htm><img src=/upload/photo.jpg></a>", ""},
        PictureButtonCase{"NoPicture", "", ""}),
    [](const ::testing::TestParamInfo<PictureButtonCase>& param_info) {
      // Gives names such as PageOutline/PictureButton.IsTheBlocksMoreLink/FileNamedMore instead of
      // a running number, so a case keeps its name when others are added before it.
      return std::string(param_info.param.name);
    });

TEST(PageOutline, APictureNamedMoreBelowTheListIsItsMoreLinkAWordlessOneIsNot) {
  const std::string list =
      "<ul><li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><a href=/info/1/2.htm>教师节表彰大会召开</a><span>2025-06-18</span></li></ul>";
  const PageOutline named =
      outline("<div class=box><h3>校园新闻</h3>" + list +
              "<p align=right><a href=/xyxw/><img src=/images/icon_more.png></a></p></div>");
  ASSERT_EQ(named.blocks.size(), 1u);
  ASSERT_GE(named.blocks[0].more_link, 0);
  EXPECT_EQ(named.links[static_cast<size_t>(named.blocks[0].more_link)].address, SITE + "xyxw/");

  // Same place and same target as above; only the file name differs. Above the list such a picture
  // would count by its position, but below it a picture needs a word that names it.
  const PageOutline wordless =
      outline("<div class=box><h3>校园新闻</h3>" + list +
              "<p align=right><a href=/xyxw/><img src=/images/bg_r7.png></a></p></div>");
  ASSERT_EQ(wordless.blocks.size(), 1u);
  EXPECT_EQ(wordless.blocks[0].more_link, -1);
}

TEST(PageOutline, APictureBeforeAnotherListIsNotThisBlocksButton) {
  const PageOutline o = outline(
      "<div class=row><a href=/tzgg/><img src=/images/index_r2_c1.jpg></a>"
      "<ul><li><a href=/info/2/8.htm>关于元旦放假安排的通知</a><span>2025-06-22</span></li>"
      "<li><a href=/info/2/7.htm>关于期末考试安排的通知</a><span>2025-06-19</span></li></ul>"
      "<ul><li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><a href=/info/1/2.htm>教师节表彰大会召开</a><span>2025-06-18</span></li></ul></div>");
  // Both lists lie in the same div, so the container cannot tell whose button the picture is. The
  // order does: the first list directly follows it and stands between the picture and the second.
  ASSERT_EQ(o.blocks.size(), 2u);
  ASSERT_GE(o.blocks[0].more_link, 0);
  EXPECT_EQ(o.links[static_cast<size_t>(o.blocks[0].more_link)].address, SITE + "tzgg/");
  EXPECT_EQ(o.blocks[1].more_link, -1);
}

TEST(PageOutline, ColumnLabelsCountWhereTheListRepeatsThem) {
  const PageOutline o = outline(
      "<ul><li><a href=/tz.htm>[通知]</a><a href=/info/1/3.htm>关于期末考试安排的通知</a>"
      "<span>06/20</span></li>"
      "<li><a href=/zp.htm>[招聘]</a><a href=/info/2/2.htm>学校招聘基建工作人员公告</a>"
      "<span>06/18</span></li></ul>"
      "<ul><li><a href=/info/3/1.htm>图书馆开展读书月活动</a> <a href=/tsg.htm>图书馆</a></li>"
      "<li><a href=/info/3/2.htm>新学期教学工作会议召开</a></li></ul>");
  // Each line of the first list opens with a label, so both are tags although their texts and
  // addresses differ. In the second list 图书馆 follows one entry of two, which makes it an ordinary
  // link.
  EXPECT_EQ(link_to(o, "tz.htm")->role, LinkRole::tag);
  EXPECT_EQ(link_to(o, "zp.htm")->role, LinkRole::tag);
  EXPECT_NE(link_to(o, "tsg.htm")->role, LinkRole::tag);
}

TEST(PageOutline, MenusAndTheirSubMenus) {
  const PageOutline o = outline(
      "<div class=nav><ul><li><a href=/xxgk.htm>学校概况</a><ul>"
      "<li><a href=/xxjj.htm>学校简介</a></li><li><a href=/xrld.htm>现任领导</a></li></ul></li>"
      "<li><a href=/xwzx.htm>新闻中心</a></li></ul></div>");
  const OutlineLink* parent = link_to(o, "xxgk.htm");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->role, LinkRole::menu);
  // Counts the items of the sub-menu, here 学校简介 and 现任领导.
  EXPECT_EQ(parent->menu_children, 2);
  // The parent is given as an index into the links, so 0 is a valid parent and -1 marks an item at
  // the top level.
  EXPECT_GE(link_to(o, "xrld.htm")->menu_parent, 0);
  EXPECT_EQ(link_to(o, "xwzx.htm")->menu_parent, -1);
}

TEST(PageOutline, TheAreasOfAPicturesMapAreMenuLinksNamedByTheirAlt) {
  const PageOutline o = outline(
      "<img src=/images/nav.jpg usemap=#nav><map name=nav>"
      "<area shape=rect coords=0,0,80,30 href=/news/list.asp?classid=1 alt=学校新闻>"
      "<area shape=rect coords=80,0,160,30 href=/news/list.asp?classid=2 alt=通知公告>"
      "<area shape=rect coords=160,0,240,30 alt=未完成></map>");
  const OutlineLink* news = link_to(o, "news/list.asp?classid=1");
  ASSERT_NE(news, nullptr);
  // An area has no text of its own, so its alt serves as the link's name, and later steps can
  // judge the column by it.
  EXPECT_EQ(news->text, "学校新闻");
  EXPECT_EQ(news->role, LinkRole::menu);
  ASSERT_NE(link_to(o, "news/list.asp?classid=2"), nullptr);
  EXPECT_EQ(o.links.size(), 2u) << "an area without an address leads nowhere";
}

TEST(PageOutline, MenuItemsThatOpenTheirPageWhenClickedAreLinks) {
  const PageOutline o = outline(
      "<table class=menu><tr>"
      "<td onclick=\"window.location.href='/news/list.asp?classid=1'\">学校新闻</td>"
      "<td><a href=\"javascript:void(0)\" onclick=\"window.open('/jyjx/index.asp')\">教育教学</a>"
      "</td><td><a href=# onclick=showMenu(3)>德育天地</a></td></tr></table>"
      "<div "
      "onclick=\"location.href='/panel.asp'\">一整块面板里写着许多文字的介绍内容，不是菜单项</"
      "div>");
  // The cell holds no a element; its address comes out of the onclick script. The second item does
  // have one, but its href is only javascript:void(0), so there too the script supplies the
  // address.
  const OutlineLink* news = link_to(o, "news/list.asp?classid=1");
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->text, "学校新闻");
  const OutlineLink* teaching = link_to(o, "jyjx/index.asp");
  ASSERT_NE(teaching, nullptr);
  EXPECT_EQ(teaching->text, "教育教学");
  // The panel's script opens a page just as the menu cell's does, but it wraps a long running
  // text, which would make a useless column name.
  EXPECT_EQ(link_to(o, "panel.asp"), nullptr);
}

TEST(PageOutline, OnlyPagesOfTheSiteAreLinks) {
  const PageOutline o = outline(
      "<a href=http://other.cn/x.htm>其他网站的页面</a><a href=javascript:void(0)>脚本链接</a>"
      "<a href=/files/plan.pdf>工作计划下载</a><a href=mailto:a@b.cn>邮件</a>"
      "<a href=/p.htm#part2>本站页面</a>");
  // Another host, a script, a PDF file and a mail address all drop out. The link that stays loses
  // its #part2, so links to different parts of a page share one address.
  ASSERT_EQ(o.links.size(), 1u);
  EXPECT_EQ(o.links[0].address, SITE + "p.htm");
}

struct NextCase {
  // Used only in the failure message. The fields page and next are paths to be appended to SITE,
  // and an empty next means that no next page may be found.
  const char* name;
  std::string body;
  std::string page;
  std::string next;
};

TEST(PageOutline, TheListsNextPage) {
  // The same dated list stands on every page, so the cases differ only in their pager and in the
  // address of the page.
  const std::string entries =
      "<ul><li><a href=/info/1/3.htm>学校举行秋季运动会</a><span>2025-06-20</span></li>"
      "<li><a href=/info/1/2.htm>教师节表彰大会召开</a><span>2025-06-18</span></li></ul>";
  // In createPageHTML(5, 0, "index", "html") there are five pages counted from 0, so after page 0
  // comes index_1.html and page 4 is the last. Where page 2 is plain text between links to 1 and
  // 3, the next is list3.htm. In the last case 1 and 2 look like page numbers but lead to /info/
  // articles.
  const NextCase cases[] = {
      {"the link that says so", "<div class=page><a href=/xw/2.htm>下一页</a></div>", "xw.htm",
       "xw/2.htm"},
      {"an arrow beside page numbers",
       "<a href=/list2.htm>2</a><a href=/list3.htm>3</a><a href=/list2.htm>&gt;</a>", "list.htm",
       "list2.htm"},
      {"the number after this page's",
       "<a href=/list.htm>1</a><span>2</span><a href=/list3.htm>3</a>", "list2.htm", "list3.htm"},
      {"a paging script", "<script>createPageHTML(5, 0, \"index\", \"html\");</script>",
       "xyzx/index.html", "xyzx/index_1.html"},
      {"the paging script's last page",
       "<script>createPageHTML(5, 4, \"index\", \"html\");</script>", "xyzx/index_4.html", ""},
      {"no pager", "", "xw.htm", ""},
      {"numbers that lead to articles are a slide show",
       "<a href=/info/1/5.htm>1</a><a href=/info/1/6.htm>2</a>", "xw.htm", ""},
  };
  for (const NextCase& c : cases) {
    const PageOutline o = outline(entries + c.body, SITE + c.page);
    // The empty case is kept apart because SITE + "" would be the home page's address, not the
    // empty string that means no next page.
    EXPECT_EQ(o.next_page, c.next.empty() ? "" : SITE + c.next) << c.name;
  }
}

}  // namespace
}  // namespace quorvane
