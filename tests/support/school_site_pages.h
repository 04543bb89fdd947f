// The pages of a made-up school site written the way Chinese school sites write them, for crawl
// tests over the fake fetcher: a home page with its menu of columns and dated blocks with their
// "更多" links, column lists with a pager, article pages with a headline, a meta line and a body,
// and the site's own pages (about, leaders, mailbox, map, login). Addresses are site paths
// ("/xwzx.htm"); `SchoolSite::url` makes them absolute.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct MenuLink {
  std::string path;
  std::string text;
};

// One entry of a list: its title linked, the date beside it ("" for none).
struct ListEntry {
  std::string path;
  std::string title;
  std::string date;
};

// A block of the home page: its heading, its entries and, when it has one, its "更多" link.
struct HomeBlock {
  std::string heading;
  std::vector<ListEntry> entries;
  std::string more_path = "";
};

struct ArticleText {
  std::string title;
  std::string date;  // the meta line's "发布时间"
  std::string views = "12";
  std::string column = "新闻中心";
  // The body's markup; a paragraph naming the title when empty.
  std::string body = "";
  // Markup after the body: neighbour links, the count scripts.
  std::string after = "";
};

class SchoolSite {
 public:
  SchoolSite(std::string origin, std::vector<MenuLink> menu)
      : origin_(std::move(origin)), menu_(std::move(menu)) {}

  // "https://www.sfzx.edu.cn" + path.
  std::string url(const std::string& path) const { return origin_ + path; }

  std::string home(const std::vector<HomeBlock>& blocks) const {
    std::string html = open("示范中学") +
                       "<div class=\"banner\"><img src=\"/images/banner1.jpg\" alt=\"\"></div>"
                       "<div class=\"main\">";
    for (const HomeBlock& block : blocks) {
      html += "<div class=\"box\"><div class=\"box-hd\"><h3>" + block.heading + "</h3>";
      if (!block.more_path.empty()) {
        html += "<a class=\"more\" href=\"" + block.more_path + "\">更多&gt;&gt;</a>";
      }
      html += "</div><div class=\"box-bd\"><ul>" + entries(block.entries) + "</ul></div></div>";
    }
    return html + "</div>" + close();
  }

  // A column's list page; `pager` from one of the pager builders below, or "".
  std::string list(const std::string& column, const std::vector<ListEntry>& list_entries,
                   const std::string& pager = "") const {
    return open(column + "-示范中学") + position(column) +
           "<div class=\"list-box\"><h2 class=\"column-title\">" + column +
           "</h2><ul class=\"news-list\">" + entries(list_entries) + "</ul>" + pager + "</div>" +
           close();
  }

  std::string article(const ArticleText& a) const {
    const std::string body =
        a.body.empty() ? "<p>" + a.title +
                             "。近日，我校按照工作安排组织开展了相关活动，全体师生积极参与，"
                             "活动取得了良好效果。</p><p>学校将继续做好后续工作。</p>"
                       : a.body;
    return open(a.title + "-" + a.column + "-示范中学") + position(a.column) +
           "<div class=\"article\"><h1>" + a.title + "</h1><div class=\"meta\">发布时间：" +
           a.date + "&nbsp;&nbsp;浏览次数：" + a.views + "</div><div class=\"content\">" + body +
           "</div>" + a.after + "</div>" + close();
  }

  // A page of the site that is no article: the title over text with no publication date.
  std::string site_page(const std::string& title, const std::string& content) const {
    return open(title + "-示范中学") + position(title) + "<div class=\"article\"><h2>" + title +
           "</h2><div class=\"content\">" + content + "</div></div>" + close();
  }

  std::string about_page() const {
    return site_page(
        "学校简介",
        "<p>示范中学创办于1956年，是省首批重点中学、省四星级高中。学校占地面积200亩，现有教学班"
        "48个，在校学生2300余人，教职工260人。</p><p>学校秉承“厚德、博学、求是、创新”的校训，"
        "坚持立德树人，办学成绩显著，先后获得全国文明校园、省德育先进学校等荣誉称号。</p>");
  }
  std::string leaders_page() const {
    return site_page("现任领导",
                     "<table><tr><td>校长</td><td>张建国</td><td>主持学校全面工作</td></tr>"
                     "<tr><td>副校长</td><td>李红梅</td><td>分管教学工作</td></tr>"
                     "<tr><td>副校长</td><td>王志强</td><td>分管德育、安全工作</td></tr></table>");
  }
  std::string mailbox_page() const {
    return site_page("校长信箱",
                     "<p>欢迎您对学校工作提出意见和建议。</p><form action=\"/xzxx/submit.jsp\" "
                     "method=\"post\">姓名：<input name=\"xm\"> 电话：<input name=\"dh\"> 内容："
                     "<textarea name=\"nr\"></textarea><input type=\"submit\" value=\"提交\">"
                     "</form>");
  }
  std::string location_page() const {
    return site_page(
        "学校位置",
        "<p>地址：江苏省苏州市示范路1号</p><p>乘车路线：乘坐公交12路、35路至示范中学站下车"
        "即到。</p><img src=\"/images/map.png\" alt=\"学校位置图\">");
  }
  std::string login_page() const {
    return site_page("用户登录",
                     "<form action=\"/system/login.jsp\" method=\"post\">用户名：<input "
                     "name=\"username\"> 密码：<input type=\"password\" name=\"password\"><input "
                     "type=\"submit\" value=\"登录\"></form>");
  }

 private:
  std::string open(const std::string& title) const {
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title></head><body><div class=\"header\"><div class=\"logo\"><a "
                       "href=\"/\"><img src=\"/images/logo.png\" alt=\"示范中学\"></a></div></div>"
                       "<div class=\"nav\"><ul><li><a href=\"/\">首页</a></li>";
    for (const MenuLink& link : menu_) {
      html += "<li><a href=\"" + link.path + "\">" + link.text + "</a></li>";
    }
    return html + "</ul></div>";
  }
  static std::string close() {
    return "<div class=\"footer\"><p><a href=\"/lxwm.htm\">联系我们</a> | <a "
           "href=\"/wzdt.htm\">网站地图</a></p><p>版权所有 © 2025 示范中学 地址：江苏省苏州市"
           "示范路1号 电话：0512-66668888</p></div></body></html>";
  }
  static std::string position(const std::string& column) {
    return "<div class=\"position\">当前位置：<a href=\"/\">首页</a> &gt;&gt; " + column + "</div>";
  }
  static std::string entries(const std::vector<ListEntry>& list) {
    std::string html;
    for (const ListEntry& e : list) {
      html += "<li><a href=\"" + e.path + "\" title=\"" + e.title + "\" target=\"_blank\">" +
              e.title + "</a>";
      if (!e.date.empty()) html += "<span class=\"date\">" + e.date + "</span>";
      html += "</li>";
    }
    return html;
  }

  std::string origin_;
  std::vector<MenuLink> menu_;
};

// A pager in words: "共N页 第k页 首页 上一页 下一页 尾页", where `pages` are the list's page paths
// in order and `current` is the index of this one.
inline std::string worded_pager(const std::vector<std::string>& pages, size_t current) {
  std::string html = "<div class=\"pagination\">共" + std::to_string(pages.size()) + "页 第" +
                     std::to_string(current + 1) + "页 ";
  const auto link = [](const std::string& path, const char* text) {
    return "<a href=\"" + path + "\">" + text + "</a> ";
  };
  if (current > 0) html += link(pages.front(), "首页") + link(pages[current - 1], "上一页");
  if (current + 1 < pages.size()) {
    html += link(pages[current + 1], "下一页") + link(pages.back(), "尾页");
  }
  return html + "</div>";
}

// A pager of page numbers, this page's number not a link.
inline std::string numbered_pager(const std::vector<std::string>& pages, size_t current) {
  std::string html = "<div class=\"pagination\">";
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    html += i == current ? "<span class=\"current\">" + number + "</span> "
                         : "<a href=\"" + pages[i] + "\">" + number + "</a> ";
  }
  return html + "</div>";
}

// "上一篇：…" and "下一篇：…" under an article; an empty path shows "没有了".
inline std::string prev_next_links(const ListEntry& previous, const ListEntry& next) {
  const auto line = [](const char* label, const ListEntry& e) {
    return std::string("<p>") + label +
           (e.path.empty() ? std::string("没有了")
                           : "<a href=\"" + e.path + "\">" + e.title + "</a>") +
           "</p>";
  };
  return "<div class=\"prev-next\">" + line("上一篇：", previous) + line("下一篇：", next) +
         "</div>";
}

}  // namespace quorvane::testing
