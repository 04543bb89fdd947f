// A small school site on 127.0.0.1 for runs through the window: a home page with a notices
// section and articles dated in the last few days, each with a view count. Its pages can be
// held back until the caller releases them, to watch a run between two sources.
#pragma once

#include <atomic>
#include <string>

#include "loopback_server.h"

namespace quorvane::testing {

class FixtureSite {
 public:
  // `label` goes into the titles, so two sites give different rows. Article n is dated
  // newest_days_ago + n - 1 days before today.
  explicit FixtureSite(std::string label, int article_count = 4, int newest_days_ago = 1);
  ~FixtureSite();
  FixtureSite(const FixtureSite&) = delete;
  FixtureSite& operator=(const FixtureSite&) = delete;

  int port() const { return port_; }
  // The home address on the given loopback host name ("127.0.0.1" or "localhost").
  std::string home(const std::string& host = "127.0.0.1") const;
  std::string article_title(int n) const;

  // While held, every request waits until release() (or until the site stops).
  void hold() { held_ = true; }
  void release() { held_ = false; }
  int requests() const { return requests_; }

 private:
  void wait_while_held() const;

  std::string label_;
  int article_count_;
  int newest_days_ago_;
  LoopbackServer server_;
  int port_ = 0;
  std::atomic<bool> held_{false};
  std::atomic<int> requests_{0};
};

}  // namespace quorvane::testing
