/*
 * A Turn keeps its host in the gate's busy set for as long as it lives, so the host is freed even
 * when the inner fetcher throws.
 */
#include "engine/run/host_gate.h"

#include "engine/core/text_helpers.h"

namespace quorvane {

HostGate::Turn::Turn(HostGate& gate, std::string host) : gate_(gate), host_(std::move(host)) {
  std::unique_lock lock(gate_.mutex_);
  gate_.released_.wait(lock, [&] { return !gate_.busy_.contains(host_); });
  gate_.busy_.insert(host_);
}

HostGate::Turn::~Turn() {
  {
    std::lock_guard lock(gate_.mutex_);
    gate_.busy_.erase(host_);
  }
  // Wakes all waiters because they share one condition variable: a single wake-up could reach a
  // thread whose host is still busy.
  gate_.released_.notify_all();
}

std::string GatedFetcher::get(const std::string& url) {
  const HostGate::Turn turn(gate_, get_domain(url));
  return inner_->get(url);
}

PageText GatedFetcher::get_page(const std::string& url) {
  const HostGate::Turn turn(gate_, get_domain(url));
  return inner_->get_page(url);
}

ScriptReply GatedFetcher::send(const ScriptRequest& request) {
  const HostGate::Turn turn(gate_, get_domain(request.url));
  return inner_->send(request);
}

}  // namespace quorvane
