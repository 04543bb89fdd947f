/*
 * Serves a small article site on a loopback port: a front page, one section page and the article
 * pages. The pages are built at each request from the label, the article count and the age of the
 * newest article, so links and articles agree on title and date. Each handler counts its request
 * first and then waits while the site is held, so a test can see requests that have arrived but
 * are not yet answered.
 */
#include "fixture_site.h"

#include <chrono>
#include <ctime>

#include "site_parts.h"

namespace quorvane::testing {

namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>" + body + "</body></html>";
}

}  // namespace

FixtureSite::FixtureSite(std::string label, int article_count, int newest_days_ago)
    : label_(std::move(label)), article_count_(article_count), newest_days_ago_(newest_days_ago) {
  const auto article_link = [this](int n) {
    // Article n has the address number 1000 + n and is n - 1 days older than the newest: with
    // `newest_days_ago_` at 2, article 3 is /info/1003.html, dated 4 days ago.
    return "<li><a href=\"/info/" + std::to_string(1000 + n) + ".html\">" + article_title(n) +
           "</a><span>" + day_before_today(newest_days_ago_ + n - 1) + "</span></li>";
  };
  server_.routes().Get(
      "/", [this, article_link](const httplib::Request&, httplib::Response& response) {
        ++requests_;
        wait_while_held();
        // A section link whose text and address do not also pass as an article link.
        std::string body = "<div class=\"nav\"><a href=\"/xxgk/index\">信息公开</a></div><ul>";
        // The front page lists the newer half and the section page the rest: of 5 articles, 1 and
        // 2 are here and 3 to 5 there.
        for (int n = 1; n <= article_count_ / 2; ++n) body += article_link(n);
        response.set_content(page(label_ + "首页", body + "</ul>"), "text/html; charset=utf-8");
      });
  server_.routes().Get(
      "/xxgk/index", [this, article_link](const httplib::Request&, httplib::Response& response) {
        ++requests_;
        wait_while_held();
        std::string body = "<ul>";
        for (int n = article_count_ / 2 + 1; n <= article_count_; ++n) {
          body += article_link(n);
        }
        response.set_content(page("信息公开", body + "</ul>"), "text/html; charset=utf-8");
      });
  server_.routes().Get(
      R"(/info/(\d+)\.html)", [this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        wait_while_held();
        const int n = std::stoi(request.matches[1]) - 1000;
        if (n < 1 || n > article_count_) {
          response.status = 404;
          return;
        }
        // The view count follows from the number, so a test can work it out: article 3 shows 307.
        const std::string body = "<h1>" + article_title(n) + "</h1><div class=\"meta\">发布时间：" +
                                 day_before_today(newest_days_ago_ + n - 1) + " 浏览次数：" +
                                 std::to_string(100 * n + 7) + "</div><p>正文内容。</p>";
        response.set_content(page(article_title(n), body), "text/html; charset=utf-8");
      });
  // Starts only after all routes are registered; `home` needs the port it returns.
  port_ = server_.start();
}

FixtureSite::~FixtureSite() {
  // Released first, so that handlers still waiting can finish while the server stops.
  held_ = false;
  server_.stop();
}

std::string FixtureSite::home(const std::string& host) const {
  return "http://" + host + ":" + std::to_string(port_) + "/";
}

std::string FixtureSite::article_title(int n) const {
  return label_ + "关于第" + std::to_string(n) + "期招生宣讲活动的通知";
}

void FixtureSite::wait_while_held() const {
  // Short steps, so that stopping the server is never held up for long.
  while (held_ && server_.pause(std::chrono::milliseconds(20))) {
  }
}

}  // namespace quorvane::testing
