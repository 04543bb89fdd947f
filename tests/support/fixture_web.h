// A web of small school sites on one loopback server, told apart by Host header
// (site1.edu.cn, site2.edu.cn, ...), for parallel runs: every reply comes after a fixed delay,
// as from a slow school server, and every request's host and time span are logged so that a
// test can tell whether two requests to one host ever overlapped.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace quorvane::testing {

class FixtureWeb {
 public:
  using Clock = std::chrono::steady_clock;
  struct Visit {
    std::string host;
    Clock::time_point start;
    Clock::time_point end;
  };

  // Site i (from 1) has a home page, two section pages and 4 + i % 7 recent articles.
  FixtureWeb(int site_count, std::chrono::milliseconds delay);
  ~FixtureWeb();

  int site_count() const { return site_count_; }
  std::string host(int site) const;  // "site{i}.edu.cn"
  std::string home(int site) const;  // "http://site{i}.edu.cn:{port}/"
  // curl-style entries that map every site's host to 127.0.0.1.
  std::vector<std::string> resolve_entries() const;
  // A command's arguments followed by "--resolve ENTRY" for every site.
  std::vector<std::string> with_resolve(std::vector<std::string> arguments) const;
  // One input line per site: "学校{i} {home}".
  std::string input_text() const;
  std::vector<Visit> visits();
  void forget_visits();
  // True when two requests to one host overlapped in time.
  bool any_host_overlap();

 private:
  void serve(const httplib::Request& request, httplib::Response& response);

  int site_count_;
  std::chrono::milliseconds delay_;
  LoopbackServer server_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Visit> visits_;
};

}  // namespace quorvane::testing
