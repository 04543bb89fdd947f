// What a run has learnt about the hosts it asks, shared by all its sources and their threads:
// each origin's robots.txt (read once), the hosts that answered with a firewall's block page, the
// pause each host asked for between requests, and which of these the log has told already.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "engine/fetch/robots_txt.h"

namespace quorvane {

class HostManners {
 public:
  using Clock = std::chrono::steady_clock;

  // Forgets everything: a new run starts.
  void clear();

  // The origin's rules ("https://host:port"), read with `read` the first time the origin is
  // asked for in the run; later callers, on any thread, wait for that reading.
  const RobotsRules& robots(const std::string& origin, const std::function<RobotsRules()>& read);

  // The status the host blocked the tool with, if it did in this run.
  std::optional<long> blocked_status(const std::string& host) const;
  // Notes the block; true the first time for the host.
  bool block(const std::string& host, long status);
  // True the first time for the host: robots.txt keeping a page of it out is told once.
  bool first_kept_out(const std::string& host);

  // The host's requests keep at least this pause from the end of one to the start of the next
  // (the largest pause asked for counts).
  void keep_pause(const std::string& host, std::chrono::milliseconds pause);
  // Waits until the host's pause since its last request has passed. False when a stop cut the
  // wait short.
  bool wait_turn(const std::string& host, const std::stop_token& stop);
  // A request to the host has ended now.
  void request_ended(const std::string& host);

  // Waits `time`, or until a stop. False when stopped.
  static bool wait(std::chrono::milliseconds time, const std::stop_token& stop);

 private:
  struct RobotsSlot {
    std::once_flag read;
    RobotsRules rules;
  };
  struct Pace {
    std::chrono::milliseconds pause{0};
    std::optional<Clock::time_point> last_end;
  };

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<RobotsSlot>> robots_;
  std::map<std::string, long> blocked_;
  std::set<std::string> kept_out_told_;
  std::map<std::string, Pace> paces_;
};

}  // namespace quorvane
