// Small HTML pages for crawl tests: list pages of links (with the dates school lists show beside
// their entries, when given) and article pages.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct Link {
  Link(std::string link_href, std::string link_text, std::string text_after = "")
      : href(std::move(link_href)), text(std::move(link_text)), after(std::move(text_after)) {}
  std::string href;
  std::string text;
  std::string after;  // text beside the link in its list item, e.g. a date
};

// The date a school list shows beside an entry's title ("YYYY-MM-DD"), for `Link::after`.
inline std::string date_beside(const std::string& date) {
  return "<span class=\"date\">" + date + "</span>";
}

// A page whose body holds each link in its own list item.
inline std::string list_page(const std::vector<Link>& links) {
  std::string html = "<html><head><title>列表</title></head><body><ul>";
  for (const Link& link : links) {
    html += "<li><a href=\"" + link.href + "\">" + link.text + "</a>" + link.after + "</li>";
  }
  return html + "</ul></body></html>";
}

// An article page with an h1 title, and, when given, a publication date and a view count.
inline std::string article_page(const std::string& title, const std::string& date = "",
                                const std::string& views = "") {
  std::string html = "<html><head><title>页面</title></head><body><h1>" + title + "</h1>";
  std::string info;
  if (!date.empty()) info += "发布时间：" + date + " ";
  if (!views.empty()) info += "浏览次数：" + views;
  if (!info.empty()) html += "<div class=\"info\">" + info + "</div>";
  return html + "<p>正文内容。</p></body></html>";
}

// An article page without any title element: the crawler falls back on the link text.
inline std::string untitled_article_page(const std::string& body) {
  return "<html><body><p>" + body + "</p></body></html>";
}

}  // namespace quorvane::testing
