/*
 * Keeps per-host knowledge in maps under one mutex, which is held only for lookups and updates,
 * not while robots rules are read or a pause is waited out. Pacing needs request_ended after each
 * request, since wait_turn counts from that moment.
 */
#include "engine/run/host_manners.h"

namespace quorvane {

void HostManners::clear() {
  std::lock_guard lock(mutex_);
  robots_.clear();
  blocked_.clear();
  kept_out_told_.clear();
  paces_.clear();
}

const RobotsRules& HostManners::robots(const std::string& origin,
                                       const std::function<RobotsRules()>& read) {
  std::shared_ptr<RobotsSlot> slot;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<RobotsSlot>& known = robots_[origin];
    if (!known) known = std::make_shared<RobotsSlot>();
    slot = known;
  }
  // Read outside the run's lock: other hosts go on while this one's file comes in.
  std::call_once(slot->read, [&] { slot->rules = read(); });
  // The reference points into a slot owned by robots_, so it must not be used after clear(). If
  // the reading throws, the next caller reads again.
  return slot->rules;
}

std::optional<long> HostManners::blocked_status(const std::string& host) const {
  std::lock_guard lock(mutex_);
  const auto found = blocked_.find(host);
  if (found == blocked_.end()) return std::nullopt;
  return found->second;
}

bool HostManners::block(const std::string& host, long status) {
  std::lock_guard lock(mutex_);
  // emplace keeps the first status: 403 followed by 503 stays 403 and returns false.
  return blocked_.emplace(host, status).second;
}

bool HostManners::first_kept_out(const std::string& host) {
  std::lock_guard lock(mutex_);
  return kept_out_told_.insert(host).second;
}

void HostManners::keep_pause(const std::string& host, std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  Pace& pace = paces_[host];
  pace.pause = std::max(pace.pause, pause);
}

bool HostManners::wait_turn(const std::string& host, const std::stop_token& stop) {
  std::chrono::milliseconds left{0};
  {
    std::lock_guard lock(mutex_);
    const auto found = paces_.find(host);
    // No pause to keep: the crawl's own stop checks decide, as without any pause.
    if (found == paces_.end() || !found->second.last_end) return true;
    const Clock::time_point due = *found->second.last_end + found->second.pause;
    // Rounded up, so 0.4 ms left waits 1 ms instead of starting early.
    left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
  }
  if (left.count() <= 0) return true;
  return wait(left, stop);
}

void HostManners::request_ended(const std::string& host) {
  std::lock_guard lock(mutex_);
  paces_[host].last_end = Clock::now();
}

bool HostManners::wait(std::chrono::milliseconds time, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  // The predicate is constantly false, so only the timeout or a stop ends the wait; a spurious
  // wake-up does not.
  woken.wait_for(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace quorvane
