/*
 * Imitates the count endpoints of the article sites and turns saved pages back into what a server
 * sends. A test sets counts and faults, and `install` registers handlers that look them up through
 * `answer` at each request. The two maps are shared between the test and the server's threads
 * under one mutex, while the request counters are atomic.
 */
#include "count_site.h"

#include "engine/core/icu_regex.h"

namespace quorvane::testing {

namespace {

constexpr const char* REPLY_TYPE = "text/html;charset=UTF-8";

// Where the counting calls of both systems go: they add a visit.
constexpr const char* COUNTING_PATHS[] = {"/system/resource/code/news/click/addclicktimes.jsp",
                                          "/system/resource/code/datainput.jsp", "/_visitcount"};

// Finds all matches first, then replaces each by searching for its text. Identical matches are
// handled one after another, because a replaced one no longer has the matched form and the search
// moves on to the next.
std::string replaced_all(std::string text, const Regex& pattern,
                         const std::function<std::string(const RegexMatch&)>& replacement) {
  for (const RegexMatch& match : pattern.find_all(text)) {
    const size_t at = text.find(match.whole);
    if (at != std::string::npos) text.replace(at, match.whole.size(), replacement(match));
  }
  return text;
}

}  // namespace

std::string live_form(const std::string& saved_page) {
  // The span that _showDynClicks writes after itself does not come from the server.
  static const Regex written_span(R"(<span id="?dynclicks_[^>]*>\s*\d*\s*</span>)", true);
  // The server sends the WP_VisitCount span empty; the script fills it in.
  static const Regex filled_span(R"((<span class="?WP_VisitCount"?[^>]*>)\s*\d+\s*(</span>))",
                                 true);
  std::string page = replaced_all(saved_page, written_span, [](const RegexMatch&) { return ""; });
  // The two groups are the opening and the closing tag: a span holding 123 keeps both and loses
  // the number with the spaces around it.
  return replaced_all(page, filled_span,
                      [](const RegexMatch& m) { return m.groups[0] + m.groups[1]; });
}

void CountEndpoints::set_count(const std::string& host, const std::string& id, std::string count) {
  std::lock_guard lock(mutex_);
  // The host is part of the key, so the same article number can have different counts on two
  // hosts. Faults are kept by number alone and apply on every host.
  counts_[host + "|" + id] = std::move(count);
}

void CountEndpoints::set_fault(const std::string& id, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[id] = fault;
}

bool CountEndpoints::answer(const std::string& host, const std::string& id, std::string& count,
                            httplib::Response& response, const LoopbackServer& server) {
  std::optional<Fault> fault;
  {
    // The lock covers only the lookups. Held through the stall below, it would block other display
    // requests and the setters as well.
    std::lock_guard lock(mutex_);
    if (auto f = faults_.find(id); f != faults_.end()) fault = f->second;
    if (auto c = counts_.find(host + "|" + id); c != counts_.end()) count = c->second;
  }
  if (!fault) {
    // A system answers 0 for an article it has no count of.
    if (count.empty()) count = "0";
    return true;
  }
  switch (*fault) {
    case Fault::not_found:
      response.status = 404;
      response.set_content("<html><body>404 Not Found</body></html>", REPLY_TYPE);
      break;
    case Fault::stall:
      server.pause(stall_);
      response.set_content("1", REPLY_TYPE);
      break;
    case Fault::html_page:
      response.set_content(
          "<html><head><title>系统维护</title></head><body>系统维护中，请稍后访问"
          "</body></html>",
          REPLY_TYPE);
      break;
    case Fault::redirect_away:
      response.set_redirect(redirect_target_, 302);
      break;
  }
  // `response` is already filled in, so the caller must leave it as it is.
  return false;
}

// The handlers keep `this` and a reference to the server, and run for as long as the server
// answers requests.
void CountEndpoints::install(LoopbackServer& server) {
  httplib::Server& routes = server.routes();
  routes.Get(DISPLAY_PATH, [this, &server](const httplib::Request& req, httplib::Response& res) {
    ++display_requests_;
    std::string count;
    if (answer(request_host(req), req.get_param_value("clickid"), count, res, server)) {
      res.set_content(count, REPLY_TYPE);
    }
  });
  routes.Get(BATCH_PATH, [this, &server](const httplib::Request& req, httplib::Response& res) {
    ++display_requests_;
    const std::string ids = req.get_param_value("clickids");
    std::string joined;
    // For "7,9" the passes take "7" at 0 and "9" at 2, then `start` is 4, past the size of 3, and
    // the loop ends. An empty list still makes one pass, with an empty number.
    for (size_t start = 0; start <= ids.size();) {
      const size_t comma = std::min(ids.find(',', start), ids.size());
      std::string count;
      // One faulty article replaces the reply for the whole batch, and the counts joined so far
      // are dropped.
      if (!answer(request_host(req), ids.substr(start, comma - start), count, res, server)) return;
      // `answer` never leaves a count empty on success, so `joined` is empty only before the first
      // one.
      joined += (joined.empty() ? "" : ",") + count;
      start = comma + 1;
    }
    res.set_content(joined, REPLY_TYPE);
  });
  routes.Post(
      POST_DISPLAY_PATH, [this, &server](const httplib::Request& req, httplib::Response& res) {
        ++display_requests_;
        std::string count;
        if (answer(request_host(req), req.get_param_value("articleId"), count, res, server)) {
          res.set_content(count, REPLY_TYPE);
        }
      });
  for (const char* path : COUNTING_PATHS) {
    // One handler serves GET and POST on each path, so a visit is counted whichever way it is
    // sent.
    const auto count = [this](const httplib::Request&, httplib::Response& res) {
      ++counting_requests_;
      res.set_content("", "image/gif");
    };
    routes.Get(path, count);
    routes.Post(path, count);
  }
}

}  // namespace quorvane::testing
