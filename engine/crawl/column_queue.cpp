#include "engine/crawl/column_queue.h"

#include <algorithm>

#include "engine/crawl/address_form.h"

namespace quorvane {

namespace {

// How much one sibling's yield moves a waiting column.
constexpr int FORM_STEP = 12;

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
    return !item.second.next_page && path_of(item.first).starts_with(prefix);
  });
}

void ColumnQueue::offer(ColumnLead lead) {
  if (read_.contains(lead.address)) return;
  if (!lead.next_page) {
    const std::string path = path_of(lead.address);
    for (const std::string& prefix : covered_) {
      if (path.starts_with(prefix)) return;
    }
  }
  auto found = waiting_.find(lead.address);
  if (found == waiting_.end()) {
    lead.order = offered_++;
    waiting_.emplace(lead.address, std::move(lead));
    return;
  }
  const bool overrides = lead.from_dates && !found->second.from_dates;
  const bool same_kind = lead.from_dates == found->second.from_dates;
  if (overrides || (same_kind && lead.value > found->second.value)) {
    lead.order = found->second.order;
    found->second = std::move(lead);
  }
}

void ColumnQueue::learn(const std::string& address, bool productive) {
  form_yield_[address_form(address)] += productive ? 1 : -1;
}

int ColumnQueue::value_of(const ColumnLead& lead) const {
  // Dates speak for a column themselves; a name or a place in a menu is what siblings inform.
  if (lead.from_dates || lead.next_page || lead.value <= 0) return lead.value;
  const auto found = form_yield_.find(address_form(lead.address));
  if (found == form_yield_.end()) return lead.value;
  return lead.value + FORM_STEP * std::clamp(found->second, -2, 3);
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
  read_.insert(address);
  waiting_.erase(address);
}

}  // namespace quorvane
