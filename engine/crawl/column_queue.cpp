#include "engine/crawl/column_queue.h"

#include <algorithm>

#include "engine/core/ascii_case.h"
#include "engine/crawl/address_form.h"

namespace quorvane {

namespace {

// How much one sibling's yield moves a waiting column.
constexpr int FORM_STEP = 12;

// Addresses that lead to the same page: with http or https, and a folder with or without its
// index page ("/xyzx/" and "/xyzx/index.html").
std::string key_of(const std::string& address) {
  const size_t scheme = address.find("://");
  std::string key = scheme == std::string::npos ? address : address.substr(scheme + 3);
  const size_t slash = key.rfind('/');
  if (slash != std::string::npos && key.find('?') == std::string::npos) {
    const std::string name = ascii_lower(key.substr(slash + 1));
    for (std::string_view index : {"index.html", "index.htm", "index.shtml", "default.html",
                                   "default.htm", "index.asp", "index.aspx", "index.php",
                                   "index.jsp", "default.asp", "default.aspx"}) {
      if (name == index) return key.substr(0, slash + 1);
    }
  }
  return key;
}

std::string path_of(const std::string& address) {
  const size_t scheme = address.find("//");
  const size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 2);
  return path == std::string::npos ? "/" : address.substr(path);
}

}  // namespace

void ColumnQueue::cover(const std::string& prefix) {
  if (prefix.empty()) return;
  covered_.push_back(prefix);
  std::erase_if(waiting_, [&](const auto& item) {
    return !item.second.next_page && path_of(item.second.address).starts_with(prefix);
  });
}

void ColumnQueue::offer(ColumnLead lead) {
  if (read_.contains(key_of(lead.address))) return;
  if (!lead.next_page) {
    const std::string path = path_of(lead.address);
    for (const std::string& prefix : covered_) {
      if (path.starts_with(prefix)) return;
    }
  }
  const std::string key = key_of(lead.address);
  auto found = waiting_.find(key);
  if (found == waiting_.end()) {
    lead.order = offered_++;
    waiting_.emplace(key, std::move(lead));
    return;
  }
  const bool overrides = lead.from_dates && !found->second.from_dates;
  const bool same_kind = lead.from_dates == found->second.from_dates;
  if (overrides || (same_kind && lead.value > found->second.value)) {
    lead.order = found->second.order;
    found->second = std::move(lead);
  }
}

void ColumnQueue::learn(const ColumnLead& lead, bool productive) {
  form_yield_[address_form(lead.address)] += productive ? 1 : -1;
}

int ColumnQueue::value_of(const ColumnLead& lead) const {
  // Dates speak for a column themselves; a name or a place in a menu is what siblings inform.
  if (lead.from_dates || lead.next_page || lead.value <= 0) return lead.value;
  int value = lead.value;
  if (const auto form = form_yield_.find(address_form(lead.address)); form != form_yield_.end()) {
    value += FORM_STEP * std::clamp(form->second, -2, 3);
  }
  return value;
}

std::optional<ColumnLead> ColumnQueue::take() {
  auto best = waiting_.end();
  int best_value = 0;
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    const int value = value_of(it->second);
    if (value <= 0) continue;
    if (best == waiting_.end() || value > best_value ||
        (value == best_value && it->second.order < best->second.order)) {
      best = it;
      best_value = value;
    }
  }
  if (best == waiting_.end()) return std::nullopt;
  ColumnLead lead = std::move(best->second);
  waiting_.erase(best);
  return lead;
}

void ColumnQueue::mark_read(const std::string& address) {
  read_.insert(key_of(address));
  waiting_.erase(key_of(address));
}

bool ColumnQueue::was_read(const std::string& address) const {
  return read_.contains(key_of(address));
}

}  // namespace quorvane
