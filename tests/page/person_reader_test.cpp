// The person-grade reading of one article page: each trap of real school pages as a small
// hand-made page, with and without what the crawler knows before it opens the page.
#include <gtest/gtest.h>

#include <string>

#include "engine/page/page_tree.h"
#include "engine/page/reading/headline.h"
#include "engine/page/reading/person_reader.h"
#include "engine/page/reading/publication_date.h"
#include "engine/page/reading/view_count.h"

namespace quorvane {
namespace {

// The tree is gone when this returns, so a reading must own its strings and not point into the
// page. With the default hint the page is read on its own evidence alone.
PersonReading read(const std::string& html, const ArticleHint& hint = {}) {
  const PageTree page(html);
  return read_like_a_person(page, hint);
}

struct PageCase {
  const char* name;
  // A std::string and not a literal, because some rows add long runs of filler to put a distance
  // between two parts of the page.
  std::string html;
  // Empty when the reading must find nothing, which counts as a correct answer and not as a
  // missing one.
  std::string expected;
};

// gtest prints a parameter through this operator; without it a failing row would show up as the
// raw bytes of the struct. It has to stay in the namespace of PageCase to be found.
std::ostream& operator<<(std::ostream& out, const PageCase& c) {
  return out << c.name;
}

// ---- headline ----

class Headline : public testing::TestWithParam<PageCase> {};

TEST_P(Headline, IsWhatAPersonCallsTheHeadline) {
  const PersonReading reading = read(GetParam().html);
  EXPECT_EQ(reading.title.value, GetParam().expected) << reading.title.evidence;
  // A title must also say where it came from, and the evidence is what the line above prints on
  // failure.
  EXPECT_FALSE(reading.title.evidence.empty());
}

// Most rows set a tempting wrong line beside the headline: a column name in h1, a site name in the
// header, a banner that starts like the title element. Two rows draw a line between them.
// "为现代化建设凝聚强大智慧和力量" is completed from the title element, because "——热烈祝贺会议开幕" carries the sentence
// on, while "某某医院" after a space is a site name and is not added. A headline split by a br is
// joined without a space. The dash in "（9.23-9.29）" stands inside brackets and separates nothing.
INSTANTIATE_TEST_SUITE_P(
    Traps, Headline,
    testing::Values(
        PageCase{"ColumnNameInH1",
                 "<title>关于举办校园开放日活动的通知-通知公告-某某大学</title>"
                 "<div class=nav><a href=/tzgg/>通知公告</a><a href=/xwzx/>新闻中心</a></div>"
                 "<h1>通知公告</h1><div class=title>关于举办校园开放日活动的通知</div>"
                 "<div class=time>发布时间：2024-05-06 浏览次数：12</div><p>正文内容。</p>",
                 "关于举办校园开放日活动的通知"},
        PageCase{"SiteNameH1InThePageHeader",
                 "<title>山西品牌丝路行正式启动_山西省人民政府网站</title>"
                 "<div class=header><h1>山西省人民政府网站</h1></div>"
                 "<h2>山西品牌丝路行正式启动</h2><h3>双向经贸投资推介会</h3>"
                 "<div>时间： 2019-09-18 06:23 来源： 山西日报</div><p>正文。</p>",
                 "山西品牌丝路行正式启动"},
        PageCase{"TitleLessSiteAndColumnNames",
                 "<title>城市燃气工程技术专业简介-泰州市广播电视大学-工程技术学院</title>"
                 "<table><tr><td><b>城市燃气工程技术专业简介</b></td></tr>"
                 "<tr><td>2015-11-21 11:59 (点击： <span id=n1170></span>)</td></tr></table>",
                 "城市燃气工程技术专业简介"},
        PageCase{"TitleIsOnlyTheSiteName",
                 "<title>新闻动态--中国地理学会官网</title><h3>首页 - 新闻动态</h3>"
                 "<h5>2019年中国人文地理学术年会在重庆成功举行！</h5>"
                 "<div class=ly>发布时间：2019-05-18 来源：中国地理学会</div><p>正文。</p>",
                 "2019年中国人文地理学术年会在重庆成功举行！"},
        PageCase{"SiteBannerThatBeginsWithTheTitle",
                 "<title>某某小学</title><div class=tit>某某小学欢迎您！</div>"
                 "<div><p>学校新闻</p></div>"
                 "<div class=tit>我校诚邀专家来校指导青年教师课题</div>"
                 "<div>[发布时间2020年12月23日]</div><p>正文。</p>",
                 "我校诚邀专家来校指导青年教师课题"},
        PageCase{"HeadlineBrokenOverLines",
                 "<title>关于批准发行特别国债的决议__国务院公报_中国政府网</title>"
                 "<p><b>关于批准发行<br>特别国债的决议</b></p>"
                 "<p>（第十届全国人民代表大会常务委员会通过）</p>",
                 "关于批准发行特别国债的决议"},
        PageCase{"HeadlineCutByTheTemplateIsCompletedFromTheTitle",
                 "<title>为现代化建设凝聚强大智慧和力量——热烈祝贺会议开幕_某市人民政府网</title>"
                 "<div class=tit>为现代化建设凝聚强大智慧和力量</div><div>2022-02-11 09:52</div>",
                 "为现代化建设凝聚强大智慧和力量——热烈祝贺会议开幕"},
        PageCase{"SiteNameAfterASpaceIsNoContinuation",
                 "<title>我院党支部举办专业技能大赛 某某医院</title>"
                 "<div class=title>我院党支部举办专业技能大赛</div><div>时间：2019年10月31日 "
                 "23:00</div>",
                 "我院党支部举办专业技能大赛"},
        PageCase{"BracketsKeepTheirDash",
                 "<title>一周菜单（9.23-9.29）-某某初级中学</title>"
                 "<div class=art-tit><h3>一周菜单（9.23-9.29）</h3></div>"
                 "<span>发布日期：2024-09-20</span>",
                 "一周菜单（9.23-9.29）"},
        PageCase{"ForumLabelAndTemplateLeftovers",
                 "<h1>主题: 【太行山上】 【DVDSCR-RMVB】</h1><div>时间：2005-08-28 20:56:20</div>",
                 "【太行山上】 【DVDSCR-RMVB】"},
        PageCase{"BlogHeadlineLinksToItselfAndCommentsAreNotTheArticle",
                 "<h1 class=title><a href=/>李建忠</a></h1>"
                 "<h2 class=title><a href=/p/1>很高兴入住博客堂</a></h2>"
                 "<p>" +
                     std::string(60, 'x') +
                     " 承蒙邀请，很高兴入住博客堂，作为技术社区，这里是写博客的好地方。"
                     "希望以后和各位多多交流，" +
                     std::string(80, 'y') +
                     "</p>"
                     "<div class=postfoot>发表于 2004年12月27日 12:40 - (阅读:3727;评论:63)</div>"
                     "<div id=commentform><h3>Post Comment</h3>"
                     "<h4># re: 很高兴入住博客堂 2004-12-27 12:46</h4></div>",
                 "很高兴入住博客堂"}));

TEST(HeadlineHint, LinkTextDecidesEvenWhenCut) {
  // Both candidate lines have the same class, so the markup cannot tell them apart. The first has
  // the matching link text, the second stands right above the date.
  const std::string page =
      "<title>某某大学</title>"
      "<div class=list><p class=bt>第十二届全国大学生能源经济学术创意大赛校选拔赛决赛举行</p></div>"
      "<p class=bt>我校教师参加教学能力比赛获佳绩</p><div>2024-05-10</div>";
  // Without a hint the page offers two title-named lines; the later one stands above the meta
  // line.
  EXPECT_EQ(read(page).title.value, "我校教师参加教学能力比赛获佳绩");
  ArticleHint hint;
  // The ellipsis marks a cut text, so only what stands before it can be compared, and that is how
  // the first line of the page begins.
  hint.link_text = "第十二届全国大学生能源经济学术…";
  const PersonReading hinted = read(page, hint);
  // The value is the full line from the page. The link text only chooses it, so the cut form does
  // not end up as the title.
  EXPECT_EQ(hinted.title.value, "第十二届全国大学生能源经济学术创意大赛校选拔赛决赛举行");
  EXPECT_NE(hinted.title.evidence.find("link text"), std::string::npos);
}

TEST(HeadlineHint, AHeadlineThatLinksToItsOwnPageIsTheLinksText) {
  // A blog of a school's teacher: the blog's name in a banner that <title> repeats, and the
  // post's headline, linked to the post itself beside its category's link, right above the
  // line that dates it.
  std::string friends = "<p>";
  // Ten links to other blogs give the page many link texts that look like short headings. None of
  // their addresses is that of the post, so none may be taken for its headline.
  for (int i = 1; i <= 10; ++i) {
    friends += "<a href=\"http://blog.school.cn/blog.asp?name=t" + std::to_string(i) + "\">第" +
               std::to_string(i) + "位老师的博客</a><br>";
  }
  friends += "</p>";
  // The href of the post is relative and written with "&amp;". It equals the hint's address only
  // after the entity is decoded and the address is resolved. The category link beside it leads
  // elsewhere, so "[班级管理]" stays out of the title.
  const std::string page =
      "<title>阳光小学博客--张老师的教育随笔</title><table><tr><td height=50><b>"
      "<font color=#ffffff>张老师的教育随笔</font></b></td></tr></table>"
      "<table><tr><td><div>Blog名:张老师的教育随笔<br>日志:120<br>评论:58</div>" +
      friends +
      "</td>"
      "<td><font size=4><strong><a href=\"blog.asp?name=zhang&amp;cat=3\">[班级管理]</a>"
      "<a href=\"show.asp?name=zhang&amp;id=77\">浅谈小学低年级班级管理</a></strong></font><br>"
      "<a href=\"blog.asp?name=zhang\">zhang</a> 发表于 2023-9-15 11:46:00"
      "<p>低年级的孩子刚刚走进校园，" +
      std::string(60, 'z') + "班级管理要从一点一滴的习惯抓起。</p></td></tr></table>";
  ArticleHint hint;
  hint.address = "http://blog.school.cn/show.asp?name=zhang&id=77";
  const PersonReading reading = read(page, hint);
  EXPECT_EQ(reading.title.value, "浅谈小学低年级班级管理") << reading.title.evidence;
  // The page writes 2023-9-15; month and day are padded to two digits.
  EXPECT_EQ(reading.date.value, "2023-09-15");
  // Another post's page: its links to this post are no headline of its own.
  hint.address = "http://blog.school.cn/show.asp?name=zhang&id=78";
  // The same markup with another id: the link now leads to a different article, so the text that
  // was the headline a moment ago must not be chosen.
  EXPECT_NE(read(page, hint).title.value, "浅谈小学低年级班级管理");
}

TEST(HeadlineHint, UncutLinkTextStandsInWhenThePageNamesNothing) {
  ArticleHint hint;
  hint.link_text = "关于开展校园安全检查的通知";
  // The title element holds only a site name and the body no heading, so nothing on the page can
  // confirm or replace the link text.
  const PersonReading reading = read("<title>某某学院</title><p>正文</p>", hint);
  EXPECT_EQ(reading.title.value, "关于开展校园安全检查的通知");
  // The evidence is exactly "link text" here, because the value itself is the link's and was not
  // found on the page.
  EXPECT_EQ(reading.title.evidence, "link text");
  // Without the hint the site's name is all there is, and that is what the title says.
  EXPECT_EQ(read("<title>某某学院</title><p>正文</p>").title.value, "某某学院");
}

TEST(TitleParts, SplitAtSeparatorsOutsideBrackets) {
  // The dash between 1979年 and 2008年 stands inside full-width brackets and does not split; the one
  // after the bracket does.
  EXPECT_EQ(
      title_parts("江苏广播电视大学大事记（1979年-2008年）-泰州市广播电视大学"),
      (std::vector<std::string>{"江苏广播电视大学大事记（1979年-2008年）", "泰州市广播电视大学"}));
  // The spaces around the separator belong to neither part.
  EXPECT_EQ(title_parts("多维博客 » 播客热潮迅速蔓延"),
            (std::vector<std::string>{"多维博客", "播客热潮迅速蔓延"}));
  // link_text_stem reports through this flag whether the text had been shortened. The same
  // variable serves both calls, so the second one passes only if the function also sets the flag
  // back to false.
  bool cut = false;
  EXPECT_EQ(link_text_stem("关于举办第十二届...", cut), "关于举办第十二届");
  EXPECT_TRUE(cut);
  // A text without an ellipsis comes back unchanged.
  EXPECT_EQ(link_text_stem("学籍处理公告", cut), "学籍处理公告");
  EXPECT_FALSE(cut);
}

// ---- publication date ----

class PublicationDate : public testing::TestWithParam<PageCase> {};

// An empty expected value means that the page shows no date of its own, so any date found there,
// even a real one, is a failure.
TEST_P(PublicationDate, IsTheDateTheArticleWasPublished) {
  const PersonReading reading = read(GetParam().html);
  EXPECT_EQ(reading.date.value, GetParam().expected) << reading.date.evidence;
}

// The rows rank the dates a page can show. A visible 2016-11-22 beats 2019-03-22 in a meta
// element, and "发布日期" beats "成文日期" as well as an event date in the body. An update time counts
// only as a last choice near the headline: 2020-12-1 is taken when it stands alone, loses to
// "发布时间" even when written first, and is ignored more than 3000 characters further down. Dates in
// a header clock, a sidebar or a link belong to something else. "September 10th, 2005" is read as
// 2005-09-10.
INSTANTIATE_TEST_SUITE_P(
    Traps, PublicationDate,
    testing::Values(
        PageCase{"VisibleLineBeforeContentAttributes",
                 "<meta name=Maketime content='2019-03-22 12:28:37'>"
                 "<meta name=description content='2019年3月1日的活动'>"
                 "<p class=con-title>德清县固定资产投资结构趋稳趋优</p>"
                 "<span>发布日期：2016-11-22</span><span>浏览次数： </span>",
                 "2016-11-22"},
        PageCase{"PublicationLabelBeatsWrittenDate",
                 "<h1>吉林省人民政府关于禁止新增建设项目的通告</h1>"
                 "<table><tr><td>成文日期：</td><td>2022年01月27日</td>"
                 "<td>发布日期：</td><td>2022年01月28日</td></tr></table>",
                 "2022-01-28"},
        PageCase{
            "LabelBelowTheBodyBeatsEventDateInTheBody",
            "<table><tr><td><b>顺德区大良街道党工委委员一行到众创金融街开展调研工作</b></td></tr>"
            "<tr><td>2019年2月27日下午，" +
                std::string(200, 'x') +
                "</td></tr>"
                "<tr><td>发布日期：2019-03-06</td></tr></table>",
            "2019-03-06"},
        PageCase{"SidebarAndHeaderClockAreNotTheArticle",
                 "<div class=top>2026年12月27日 星期日</div>"
                 "<h1>播客热潮迅速蔓延 挑逗传统传媒业</h1>"
                 "<div class=postmeta>Saturday, September 10th, 2005 10:56 am</div><p>正文</p>"
                 "<div class=sidebar><ul><li>2005-09-30 另一篇文章</li></ul></div>",
                 "2005-09-10"},
        PageCase{"DatesInLinksBelongToOtherArticles",
                 "<h1>外媒眼中的武汉长假</h1><p>正文</p>"
                 "<ul><li><a href=/a>相关新闻 2020-09-01</a></li></ul>",
                 ""},
        PageCase{"DateClosedBy日TouchesTheTime",
                 "<h1>江苏多地要求中高风险地区师生员工暂不返校</h1>"
                 "<div>2022年02月13日07:48 | 来源： 新华日报</div>",
                 "2022-02-13"},
        PageCase{"DottedDateInTheMetaLine",
                 "<h1 class=arti_title>计算机学院举行换届选举党员大会</h1>"
                 "<p class=arti_metas><span class=arti_update>2022.09.29</span></p>",
                 "2022-09-29"},
        PageCase{"UpdateTimeWhenThePageShowsNoOther",
                 "<table><tr><td class=title>我校举行冬季三跳比赛</td></tr>"
                 "<tr><td>作者：佚名 文章来源：本站原创 点击数：128 更新时间：2020-12-1</td></tr>"
                 "<tr><td>为增强学生体质，丰富校园生活，我校于近日举行冬季三跳比赛。</td></tr>"
                 "</table>",
                 "2020-12-01"},
        PageCase{"PublicationDateBeatsUpdateTime",
                 "<h1>关于做好寒假安全工作的通知</h1>"
                 "<div>更新时间：2021-01-20 发布时间：2021-01-15</div><p>正文</p>",
                 "2021-01-15"},
        PageCase{"UpdateTimeFarFromTheHeadlineIsNotTheArticles",
                 "<h1>中华人民共和国监察法</h1><p>正文内容</p>" + std::string(60, 'x') + "<p>" +
                     std::string(3000, 'y') + "</p><div>网站更新时间：2026-12-01</div>",
                 ""},
        PageCase{"NoDateShown", "<h1>中华人民共和国监察法</h1><p>正文内容</p>", ""}));

TEST(PublicationDateHint, AddressAndLinkDateOnlyWhenThePageShowsNone) {
  // Two versions of one page that differ in the visible date, so the hints can be tried with and
  // without a rival.
  const std::string dated = "<h4 class=dttitle>快快乐乐过暑假</h4><span>2020-07-10 某某小学</span>";
  const std::string undated = "<h4 class=dttitle>快快乐乐过暑假</h4><p>正文</p>";
  ArticleHint hint;
  // The folder gives only a month, 202007; the full date comes from the file name, t20200731.
  hint.address = "http://www.x.cn/xyzx/202007/t20200731_125320.html";
  // The address says the 31st, and the date shown on the page still wins.
  EXPECT_EQ(read(dated, hint).date.value, "2020-07-10");
  EXPECT_EQ(read(undated, hint).date.value, "2020-07-31");
  EXPECT_EQ(read(undated, hint).date.evidence, "article address");
  hint.guessed_date = "2020-07-30";
  // The address is still set, so this shows the order of the two hints: the date guessed from the
  // list comes before the one in the address.
  EXPECT_EQ(read(undated, hint).date.value, "2020-07-30");
  EXPECT_EQ(read(undated).date.value, "");
}

TEST(DateInAddress, ReadsTheCommonForms) {
  EXPECT_EQ(date_in_address("http://www.x.cn/yw/t20190918_693227.shtml"), "2019-09-18");
  // Year and day may be split over two folders, as 2024 and 0510. The 40232587 behind them also
  // has eight digits, but its fifth and sixth would make month 25.
  EXPECT_EQ(date_in_address("http://finance.x.cn/n1/2024/0510/c1004-40232587.html"), "2024-05-10");
  EXPECT_EQ(date_in_address("https://nb.x.com/a/20200911/14526474_0.shtml"), "2020-09-11");
  EXPECT_EQ(date_in_address("http://www.x.cn/c/2019-11-25/doc-i.shtml"), "2019-11-25");
  // Numbers in folders are not enough: 1065 and 11002 form no date, and the answer is empty.
  EXPECT_EQ(date_in_address("http://www.x.edu.cn/info/1065/11002.htm"), "");
  // The host is no date.
  EXPECT_EQ(date_in_address("http://www20190918.cn/a.htm"), "");
}

// ---- view count ----

struct CountCase {
  const char* text;
  const char* value;  // "" when the text holds no view count
};

class CountsInText : public testing::TestWithParam<CountCase> {};

TEST_P(CountsInText, TakesOnlyANumberThatBelongsToAViewLabel) {
  const std::vector<quorvane::CountInText> found = counts_in(GetParam().text);
  // Only the first count is compared, so in a text with several numbers it must be the right one
  // that comes first. The value is text, not a number.
  const std::string value = found.empty() ? "" : found.front().value;
  EXPECT_EQ(value, GetParam().value) << GetParam().text;
}

// The number may follow its label, as in "阅读10544次", or stand before it, as in "1164次阅读", and
// brackets may surround it. A neighbour's number is left alone: "下载: 1,038 浏览: 6,323" gives 6323,
// with the comma removed. Leading zeros stay, so "012" is not turned into 12. In the refused rows
// the digits belong to something else, such as a year, a month, hours, a rank or a reply count. A
// proper label does not help either when a date follows it, as in "浏览次数：2021-10-27".
INSTANTIATE_TEST_SUITE_P(
    Forms, CountsInText,
    testing::Values(CountCase{"浏览次数：2168", "2168"},
                    CountCase{"2004-12-10 阅读10544次", "10544"},
                    CountCase{"发表于2014-08-24 21:30| 1164次阅读| 来源CSDN", "1164"},
                    CountCase{"阅读数( 15878 ）", "15878"},
                    CountCase{"下载: 1,038 浏览: 6,323", "6323"},
                    CountCase{"发布: 2021-1-29 13:18 | 点击: 313 | 来自: 互联网", "313"},
                    CountCase{"(阅读:3727;评论:63)", "3727"}, CountCase{"已被阅读178次", "178"},
                    CountCase{"查看:714", "714"}, CountCase{"点击率：42次", "42"},
                    CountCase{"浏览量：012", "012"},
                    // Years, dates, spans and sentences are no counts.
                    CountCase{"推荐阅读 2024年全球贸易", ""}, CountCase{"相关阅读 3月CPI", ""},
                    CountCase{"推荐阅读 6小时前", ""}, CountCase{"查看回复 2", ""},
                    CountCase{"阅读量已经达5600多万", ""}, CountCase{"点击排行 1、某新闻", ""},
                    CountCase{"浏览次数：2021-10-27", ""}, CountCase{"点击数：2020年工作", ""},
                    CountCase{"浏览次数：", ""}));

class ViewCount : public testing::TestWithParam<PageCase> {};

TEST_P(ViewCount, IsTheArticlesOwnCountOrNothing) {
  const PersonReading reading = read(GetParam().html);
  EXPECT_EQ(reading.views.value, GetParam().expected) << reading.views.evidence;
  // The count and the text it was read from come together: both are present or both are empty.
  EXPECT_EQ(reading.view_text.empty(), GetParam().expected.empty());
}

// A wrong count is worse than none, so doubt gives an empty value: 12 and 34 on one page cancel
// each other, while 613 shown twice is still 613. In the first row a script would fill in the
// number. Its text is not visible, and the next digits after the label are the 2021 of the
// following block, which must not be taken. Counts in a recommendation block, a link or a comment
// are not the article's. An element named for the view count may stand without a label next to the
// date line, as with 3573.
INSTANTIATE_TEST_SUITE_P(
    Traps, ViewCount,
    testing::Values(
        PageCase{"ScriptFilledLabelThenYearOfTheNextBlock",
                 "<h1>定向培养博士提交定向培养协议通知</h1>"
                 "<div class=time>2021-09-02<em>作者：</em>浏览次数：<span><script>"
                 "_showDynClicks('wbnews', 1, 1824)</script></span></div>"
                 "<div class=content><p>2021年博士研究生招生工作已经开始。</p></div>",
                 ""},
        PageCase{"SidebarCountOfOtherArticles",
                 "<h1>疫情防控常态化下的新经济之路</h1><div>2020年09月11日 18:05 来源： 商讯</div>"
                 "<p>" +
                     std::string(200, 'x') +
                     "</p>"
                     "<div class=recommend><p>另一篇 点击数：892465</p></div>",
                 ""},
        PageCase{"CountOnTheMetaLine",
                 "<h1>江南大学来我校调研信息化工作</h1><p class=arti_metas>"
                 "<span>发布时间：2021-07-16</span><span>浏览次数：<span class=WP_VisitCount>1590"
                 "</span></span></p><p>正文</p>",
                 "1590"},
        PageCase{"CountInTheArticleFooterBlock",
                 "<h1>常德市金融系统开展金融知识普及活动</h1><p>" + std::string(200, 'x') +
                     "</p>"
                     "<div class=single-footer><ul><li class=views>阅读 539</li></ul>"
                     "<div class=cat>发布日期：2019-09-23 14:34:05</div></div>",
                 "539"},
        PageCase{"TwoDifferentNumbersAreDoubt",
                 "<h1>某学院举行教学工作会议</h1><div>发布时间：2024-05-10</div>"
                 "<div>浏览：12</div><div>点击：34</div><p>正文</p>",
                 ""},
        PageCase{"SameNumberTwiceIsOne",
                 "<div class=actitle>普通话测试站首次测试成功举行</div>"
                 "<div class=acinfo>日期：2017-11-21 14:47:17 浏览量：<span class=item_views>613"
                 "</span></div><div>点击数：613</div>",
                 "613"},
        PageCase{"NamedCountElementNextToTheMetaLine",
                 "<div class=title-text>联合国贸发报告：全球经济增长率降至2.3%</div>"
                 "<div class=meta-time>发布时间： 2019-09-26 10:09:11</div>"
                 "<div style='display:none'><i class=icon>\xEE\x98\x94</i>"
                 "<span id=js-article-viewCount>3573</span></div><p>正文</p>",
                 "3573"},
        PageCase{
            "RowOfReactionCountsIsNoViewCount",
            "<h1>维护全人类共同利益需联手抵制保护主义</h1><div>来源： 人民日报 2024-05-13 "
            "08:49</div>"
            "<ul><li>开心<div class=hits>0</div></li><li>难过<div class=hits>0</div></li></ul>",
            ""},
        PageCase{"CountInsideALinkIsTheLinkedPagesCount",
                 "<h1>陈天华《警世钟》</h1><div>发表于 2005-9-15 11:46:00</div>"
                 "<div><a href=/more>阅读全文(736)</a></div>",
                 ""},
        PageCase{"StaleCountInACommentIsNotShown",
                 "<h1>内蒙古延续部分到期税收优惠政策</h1><div>发布日期：2022-02-11 08:52</div>"
                 "<span id=pageview><!--浏览次数：192--></span>",
                 ""}));

}  // namespace
}  // namespace quorvane
