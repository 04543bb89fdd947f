// A loopback stand-in for the two site systems whose article pages fill in their view count with
// a script: the pages' "live forms" (as a server sends them, before any script ran), the display
// endpoints that answer the scripts (one article, a batch, the POST form), and the counting
// endpoints, which only count the requests that reach them: a reading tool must send none.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "loopback_server.h"

namespace quorvane::testing {

// A browser-saved page as its server sends it: the count that the script wrote is taken out
// (the span the one-article call writes, and the number inside a WP_VisitCount span).
std::string live_form(const std::string& saved_page);

// Paths of the endpoints.
inline constexpr const char* DISPLAY_PATH = "/system/resource/code/news/click/dynclicks.jsp";
inline constexpr const char* BATCH_PATH = "/system/resource/code/news/click/dynclicksbatch.jsp";
inline constexpr const char* POST_DISPLAY_PATH = "/_visitcountdisplay";

class CountEndpoints {
 public:
  // What a display endpoint does for one article number instead of answering its count.
  enum class Fault { not_found, stall, html_page, redirect_away };

  // Registers the endpoints on the server (before it starts); the object must outlive it.
  void install(LoopbackServer& server);

  // The count shown for an article of a host, as a browser would show it.
  void set_count(const std::string& host, const std::string& id, std::string count);
  void set_fault(const std::string& id, Fault fault);
  // Where redirect_away sends the client.
  void set_redirect_target(std::string url) { redirect_target_ = std::move(url); }
  // How long a stalled endpoint waits before answering.
  void set_stall(std::chrono::milliseconds stall) { stall_ = stall; }

  // Requests that reached a counting endpoint, and a display endpoint.
  int counting_requests() const { return counting_requests_; }
  int display_requests() const { return display_requests_; }

 private:
  // The reply text for one article; false when a fault answered instead.
  bool answer(const std::string& host, const std::string& id, std::string& count,
              httplib::Response& response, const LoopbackServer& server);

  mutable std::mutex mutex_;
  std::map<std::string, std::string> counts_;  // host + "|" + id
  std::map<std::string, Fault> faults_;        // by id
  std::string redirect_target_;
  std::chrono::milliseconds stall_{3000};
  std::atomic<int> counting_requests_{0};
  std::atomic<int> display_requests_{0};
};

}  // namespace quorvane::testing
