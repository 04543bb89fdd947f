/*
 * Answers for many small school sites from one loopback server, picking the site by the number in
 * the Host header. The constructor registers a catch-all GET route and starts the server, so a
 * constructed object is already listening. Each request goes through serve(), which waits out the
 * delay, computes the page from the site and article numbers, and logs a visit under mutex_. The
 * address helpers give a client the names and the port it needs to get here.
 */
#include "fixture_web.h"

#include <algorithm>
#include <map>

#include "site_parts.h"

namespace quorvane::testing {

namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>" + body + "</body></html>";
}

// Gives 0 for a foreign host or when no digits follow "site"; serve() answers that with a 404,
// since sites count from 1.
int site_number(const std::string& host) {
  // "site{i}.edu.cn"
  if (!host.starts_with("site")) return 0;
  return std::atoi(host.c_str() + 4);
}

// Between 4 and 10. Site 3 has 7, which serve() halves to 3: notices are 1 to 3, news 4 to 7.
int article_count(int site) {
  return 4 + site % 7;
}

std::string article_title(int site, int n) {
  return "学校" + std::to_string(site) + "关于第" + std::to_string(n) + "项工作的通知";
}

std::string article_link(int site, int n) {
  return "<li><a href=\"/info/" + std::to_string(1000 + n) + ".htm\">" + article_title(site, n) +
         "</a><span>" + day_before_today(n % 20) + "</span></li>";
}

}  // namespace

FixtureWeb::FixtureWeb(int site_count, std::chrono::milliseconds delay)
    : site_count_(site_count), delay_(delay) {
  // Every site may be asked at once: more workers than the library's default of 8.
  server_.routes().new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Must be registered before start(), which adds the page table's own catch-all behind it.
  server_.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    serve(request, response);
  });
  port_ = server_.start();
}

FixtureWeb::~FixtureWeb() {
  // Joins the server thread while mutex_ and visits_ still exist; they are declared after server_
  // and so are destroyed before it.
  server_.stop();
}

std::string FixtureWeb::host(int site) const {
  return "site" + std::to_string(site) + ".edu.cn";
}

std::string FixtureWeb::home(int site) const {
  return "http://" + host(site) + ":" + std::to_string(port_) + "/";
}

std::vector<std::string> FixtureWeb::resolve_entries() const {
  std::vector<std::string> entries;
  for (int site = 1; site <= site_count_; ++site) {
    entries.push_back(host(site) + ":" + std::to_string(port_) + ":127.0.0.1");
  }
  return entries;
}

std::vector<std::string> FixtureWeb::with_resolve(std::vector<std::string> arguments) const {
  for (const std::string& entry : resolve_entries()) {
    arguments.insert(arguments.end(), {"--resolve", entry});
  }
  return arguments;
}

std::string FixtureWeb::input_text() const {
  std::string text;
  for (int site = 1; site <= site_count_; ++site) {
    text += "学校" + std::to_string(site) + " " + home(site) + "\n";
  }
  return text;
}

std::vector<FixtureWeb::Visit> FixtureWeb::visits() {
  std::lock_guard lock(mutex_);
  return visits_;
}

void FixtureWeb::forget_visits() {
  std::lock_guard lock(mutex_);
  visits_.clear();
}

// With each host's visits sorted by start, any overlap shows up between some pair of neighbours,
// so comparing neighbours is enough. Spans that only touch, such as 0-50 and 50-90, do not count.
bool FixtureWeb::any_host_overlap() {
  std::map<std::string, std::vector<Visit>> by_host;
  for (const Visit& visit : visits()) by_host[visit.host].push_back(visit);
  for (auto& [host, list] : by_host) {
    std::sort(list.begin(), list.end(),
              [](const Visit& a, const Visit& b) { return a.start < b.start; });
    for (size_t i = 1; i < list.size(); ++i) {
      if (list[i].start < list[i - 1].end) return true;
    }
  }
  return false;
}

void FixtureWeb::serve(const httplib::Request& request, httplib::Response& response) {
  // Taken before the pause, so that the logged span covers the delay.
  const Clock::time_point start = Clock::now();
  const std::string host = request_host(request);
  const int site = site_number(host);
  server_.pause(delay_);
  const int half = article_count(site) / 2;
  std::string body;
  if (site < 1 || site > site_count_) {
    response.status = 404;
  } else if (request.path == "/") {
    body =
        "<div class=\"nav\"><a href=\"/xwzx/\">新闻中心</a><a "
        "href=\"/tzgg/\">通知公告</a></div><ul>";
    for (int n = 1; n <= half; ++n) body += article_link(site, n);
    response.set_content(page("学校" + std::to_string(site), body + "</ul>"),
                         "text/html; charset=utf-8");
  } else if (request.path == "/xwzx/" || request.path == "/tzgg/") {
    body = "<ul>";
    const bool news = request.path == "/xwzx/";
    // The home page lists only the first half, so the news articles can be reached only through
    // this section page.
    for (int n = news ? half + 1 : 1; n <= (news ? article_count(site) : half); ++n) {
      body += article_link(site, n);
    }
    response.set_content(page(news ? "新闻中心" : "通知公告", body + "</ul>"),
                         "text/html; charset=utf-8");
  } else if (request.path.starts_with("/info/")) {
    // Skips the six characters of "/info/" and stops at the dot: 1003.htm gives article 3.
    const int n = std::atoi(request.path.c_str() + 6) - 1000;
    if (n < 1 || n > article_count(site)) {
      response.status = 404;
    } else {
      body = "<h1>" + article_title(site, n) + "</h1><div class=\"info\">发布时间：" +
             day_before_today(n % 20) + " 浏览次数：" + std::to_string(site * 100 + n) +
             "</div><p>正文内容。</p>";
      response.set_content(page(article_title(site, n), body), "text/html; charset=utf-8");
    }
  } else {
    response.status = 404;
  }
  // 404s are logged too. The end time is taken before the library sends the reply, so a client
  // that waits for each reply does not overlap itself.
  std::lock_guard lock(mutex_);
  visits_.push_back({host, start, Clock::now()});
}

}  // namespace quorvane::testing
