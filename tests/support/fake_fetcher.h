// An in-memory page fetcher for crawler and discovery tests: a map of address to page text or
// failure text, and the list of requested addresses in order; script requests are answered from
// a map of replies and kept in their own list. A server's redirect is one entry of `redirects`:
// both addresses count as requested.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/fetch/page_fetcher.h"

namespace quorvane::testing {

class FakeFetcher : public PageFetcher {
 public:
  // A run reads each host's robots.txt before its first page: those requests are kept apart in
  // `robots_requests` (and call no `on_request`), so that `requests` lists the crawl's pages.
  std::string get(const std::string& url) override {
    if (url.ends_with("/robots.txt")) {
      robots_requests.push_back(url);
      if (auto page = pages.find(url); page != pages.end()) return page->second;
      throw FetchError("HTTP 404");
    }
    requests.push_back(url);
    if (on_request) on_request(url);
    if (auto failure = failures.find(url); failure != failures.end()) {
      throw FetchError(failure->second);
    }
    if (auto page = pages.find(url); page != pages.end()) return page->second;
    throw FetchError("HTTP 404");
  }

  // A server's redirect: the page of the address that `redirects` sends the request on to.
  PageText get_page(const std::string& url) override {
    const auto redirect = redirects.find(url);
    if (redirect == redirects.end()) return {get(url), url};
    requests.push_back(url);
    if (on_request) on_request(url);
    return {get(redirect->second), redirect->second};
  }

  // A failure when `failures` names the address; else the reply of `replies`, or a 404 page.
  ScriptReply send(const ScriptRequest& request) override {
    sent.push_back(request);
    if (on_request) on_request(request.url);
    if (auto failure = failures.find(request.url); failure != failures.end()) {
      throw FetchError(failure->second);
    }
    if (auto reply = replies.find(request.url); reply != replies.end()) return reply->second;
    return {404, "text/html", "<html><body>not found</body></html>"};
  }

  // Counts the requests made for one address.
  int count(const std::string& url) const {
    int n = 0;
    for (const std::string& r : requests) n += (r == url);
    return n;
  }

  std::map<std::string, std::string> pages;
  std::map<std::string, std::string> failures;
  std::map<std::string, std::string> redirects;  // address -> where the server sends it
  std::vector<std::string> requests;
  std::vector<std::string> robots_requests;
  std::map<std::string, ScriptReply> replies;
  std::vector<ScriptRequest> sent;
  std::function<void(const std::string&)> on_request;
};

}  // namespace quorvane::testing
