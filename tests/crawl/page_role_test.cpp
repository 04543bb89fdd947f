/*
 * Builds small school web pages as strings and checks which PageRole each one gets: article, list
 * or site. A case's body and document title are wrapped in a full HTML document and parsed once
 * into a PageTree; that tree is read both as an article and as an outline, and role_of_page
 * decides from the two readings together. Nothing is fetched, and the address and date passed in
 * are constants, so a result depends only on the fixture text and the code under test.
 */
#include "engine/crawl/page_role.h"

#include <gtest/gtest.h>

#include "engine/crawl/page_outline.h"

namespace quorvane {
namespace {

const std::string ADDRESS = "http://www.school.cn/info/1/5.htm";

// Entries link into /info/2/ while ADDRESS lies in /info/1/, so no entry points at the page under
// test. The day is padded to two digits: entry 9 gives 2025-06-09 and entry 10 gives 2025-06-10.
// With the default month, count must stay at 30 or less for the dates to exist.
std::string dated_list(int count, const std::string& day = "2025-06-") {
  std::string html = "<ul>";
  for (int i = 1; i <= count; ++i) {
    html += "<li><a href=/info/2/" + std::to_string(i) + ".htm>第" + std::to_string(i) +
            "篇校园新闻的标题</a><span>" + day + (i < 10 ? "0" : "") + std::to_string(i) +
            "</span></li>";
  }
  return html + "</ul>";
}

RoleFinding role(const std::string& body, const std::string& link_title,
                 const std::string& document_title) {
  const PageTree page("<html><head><title>" + document_title + "</title></head><body>" + body +
                      "</body></html>");
  const ArticleReading reading = read_article(page, {ADDRESS, link_title, ""});
  // The date is later than the full dates in the fixtures, which all fall in June 2025. The host
  // is the one in ADDRESS, so the fixtures' root-relative links stay on it.
  const PageOutline outline = outline_page(page, {ADDRESS, {"www.school.cn"}, "2025-07-01"});
  return role_of_page(page, reading, outline, link_title);
}

// Filled by position: a case that sets document_title has to write link_title before it, and one
// that stops after role takes both defaults.
struct RoleCase {
  const char* name;
  std::string body;
  PageRole role;
  std::string link_title = "";
  std::string document_title = "页面 - 某某学校";
};

TEST(PageRole, WhatAPageIsFromWhatItShows) {
  const std::string meta = "<div class=info>发布时间：2025-06-20 浏览次数：12</div>";
  const std::string menu =
      "<div class=nav><a href=/xxjj.htm>学校简介</a><a href=/xwzx.htm>新闻中心</a></div>";
  // The amount of text doesn't decide here. The article cases carry meta under their heading even
  // when the body is one line, one link or two pictures, while the about page has more prose but
  // no date line and is a site page.
  const RoleCase cases[] = {
      {"an article",
       menu + "<h1>学校举行秋季运动会</h1>" + meta +
           "<p>9月20日，学校第三十届秋季田径运动会在新操场隆重开幕，全校师生参加。"
           "</p>",
       PageRole::article},
      {"a notice of one line", "<h1>关于国庆节放假的通知</h1>" + meta + "<p>10月1日至7日放假。</p>",
       PageRole::article},
      {"a notice that is only an attachment",
       "<h1>2025年招生简章</h1>" + meta + "<p><a href=/files/zsjz.pdf>附件：招生简章</a></p>",
       PageRole::article},
      {"photographs only", "<h1>校园秋色</h1>" + meta + "<p><img src=/a.jpg><img src=/b.jpg></p>",
       PageRole::article},
      {"an about page",
       menu + "<h1>学校简介</h1><p>学校始建于1956年，占地面积二百亩，"
              "现有教学班四十个，在校学生两千余人，教职工一百五十人。</p>",
       PageRole::site},
      {"a mailbox", "<h2>校长信箱</h2><form><textarea></textarea><input type=submit></form>",
       PageRole::site},
      {"a list page",
       menu + "<h2>新闻中心</h2>" + dated_list(10) +
           "<div class=page><a href=/xw/2.htm>下一页</a></div>",
       PageRole::list},
      // A list beside the article is the page's sidebar: the dated headline is the entry's.
      {"an article beside a dated list",
       "<h1>学校举行秋季运动会</h1>" + meta + "<p>运动会开幕。</p><h3>相关新闻</h3>" +
           dated_list(9),
       PageRole::article, "学校举行秋季运动会"},
  };
  // An article reached from a picture: no entry names it, its body is short, and the page
  // lists dated related news below it.
  std::string short_body = "<p>";
  // Eighteen characters twelve times make 216. Cases that need a longer article add short_body
  // twice, for 432.
  for (int i = 0; i < 12; ++i) short_body += "学院在本年度学科评级中获得最高等级，";
  short_body += "</p>";
  // The pair of meta and short_body appears with both outcomes: under an unlinked h1 it makes an
  // article, even with nine dated entries below, but under an h3 linking to /info/2/11.htm, on a
  // page with a next-page link, the page stays a list.
  const RoleCase shown_without_entry[] = {
      {"a short article over its own date line, beside dated news",
       menu + "<h1>学院学科获评最高等级</h1>" + meta + short_body + "<h3>相关新闻</h3>" +
           dated_list(9),
       PageRole::article},
      {"a notice of two lines under its own date line, beside dated news",
       menu + "<h1>关于公布学籍处理结果的公告</h1>" + meta +
           "<p>经学院审核，现将本学期学籍处理结果予以公布。</p><p>特此公告。</p>" +
           "<h3>相关新闻</h3>" + dated_list(9),
       PageRole::article},
      {"a two-character headline over its own date line",
       "<h1>公示</h1>" + meta + "<p>经评审，拟推荐以下同学为优秀毕业生，公示期五天。</p>",
       PageRole::article, "", "公示 - 某某学校"},
      {"a two-character column heading over three dated entries", "<h2>新闻</h2>" + dated_list(3),
       PageRole::site},
      {"a list page led by a featured entry with its summary",
       menu + "<h2>新闻中心</h2><h3><a href=/info/2/11.htm>学院学科获评最高等级</a></h3>" + meta +
           short_body + dated_list(10) + "<div class=page><a href=/xw/2.htm>下一页</a></div>",
       PageRole::list},
      {"a list page under an introduction",
       menu + "<h2>新闻中心</h2>" + short_body + dated_list(10) +
           "<div class=page><a href=/xw/2.htm>下一页</a></div>",
       PageRole::list},
  };
  // Entries with a summary each: their text adds up to far more than an article's body.
  std::string summarised = "<ul>";
  // Each summary is 61 characters, so eight come to 488 against the 216 of short_body. The fixed 0
  // before the day gives a valid date only up to entry 9.
  for (int i = 1; i <= 8; ++i) {
    summarised += "<li><a href=/info/2/" + std::to_string(i) + ".htm>第" + std::to_string(i) +
                  "次学生活动顺利举行</a><span>2025-06-0" + std::to_string(i) + "</span><p>" +
                  "本次活动由学院学生会主办，全院二百余名同学参加，活动内容丰富，形式多样，"
                  "同学们纷纷表示收获很大，希望今后多举办这样的活动。</p></li>";
  }
  summarised += "</ul>";
  const std::string login =
      "<form><input name=user><input type=password name=pw><button>登录</button></form>";
  // On the host of ADDRESS, /info/1/5.htm is the page under test itself. The column page links to
  // it twice, from its side links and its breadcrumb, in the words of its own heading.
  const RoleCase headed_by_a_link[] = {
      {"a column's list under the name its menu gives it",
       "<div class=nav><a href=/xsgz.htm>学生工作</a><a href=/xshd.htm>学生活动</a></div>"
       "<h2>学生活动</h2>" +
           summarised,
       PageRole::list, "", "学生活动"},
      {"a column's list under the name its side links give the page itself",
       "<h2>学生活动</h2><div class=col><a href=/info/1/5.htm>学生活动</a></div>" + summarised +
           "<div class=here>当前位置：<a href=/info/1/5.htm>学生活动</a></div>",
       PageRole::list, "", "学生活动"},
      {"a list whose first entry's tag and title read as a headline",
       "<div class=news_title>[通知] <a href=/info/2/1.htm>第1次学生活动顺利举行</a></div>"
       "<div class=news_detail>2025年06月01日 本次活动由学院学生会主办。</div>" +
           summarised,
       PageRole::list},
      {"a login page with a dated notice below its form",
       "<h2>统一身份认证</h2>" + login + "<p>请使用学工号登录。</p>" + meta, PageRole::site},
      // Guards: a blog's headline links to its own page (once), and a portal's sign-in box
      // stands beside many articles.
      {"a blog post under a headline that links to itself, beside dated posts",
       "<h2><a href=/info/1/5.htm>周末带学生去湿地公园观鸟</a></h2>" + meta + short_body +
           short_body + dated_list(9),
       PageRole::article},
      {"a short notice beside the sign-in box of the site's sidebar",
       "<div class=sidebar>" + login + "</div><h1>关于国庆节放假的通知</h1>" + meta +
           "<p>10月1日至7日放假。</p>",
       PageRole::article},
      {"an article beside a sign-in box",
       login + "<h1>学校举行秋季运动会</h1>" + meta + short_body + short_body, PageRole::article},
  };
  const auto check = [](const RoleCase& c) {
    const RoleFinding found = role(c.body, c.link_title, c.document_title);
    // All cases fail at this same source line, so the message has to carry the case name; the
    // evidence shows what the decision rested on. EXPECT lets the remaining cases run.
    EXPECT_EQ(found.role, c.role) << c.name << " / " << found.evidence;
  };
  for (const RoleCase& c : cases) check(c);
  for (const RoleCase& c : shown_without_entry) check(c);
  for (const RoleCase& c : headed_by_a_link) check(c);
}

}  // namespace
}  // namespace quorvane
