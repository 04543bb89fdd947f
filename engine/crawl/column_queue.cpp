#include "engine/crawl/column_queue.h"

#include <algorithm>

#include "engine/core/ascii_case.h"
#include "engine/crawl/address_form.h"

namespace quorvane {

namespace {

// How much one sibling's yield moves a waiting column.
constexpr int FORM_STEP = 12;
constexpr int BLOCK_MISS_STEP = 15;
// What a menu item over a sub-menu loses once such items proved to forward to a sub-column:
// more than the most a sub-menu added to it.
constexpr int ITEM_FORWARDS = 20;
// The least a column chosen otherwise than by its name must promise to take a turn from one.
constexpr int EXPLORE_FLOOR = 20;
// Turns given that way in a row that found nothing, after which names have their turns again.
constexpr int EXPLORE_MISSES = 2;

// Addresses that lead to the same page: with http or https, and a folder with or without its
// index page ("/xyzx/" and "/xyzx/index.html").
std::string key_of(const std::string& address) {
  const size_t scheme = address.find("://");
  std::string key = scheme == std::string::npos ? address : address.substr(scheme + 3);
  const size_t slash = key.rfind('/');
  if (slash != std::string::npos && key.find('?') == std::string::npos) {
    const std::string name = ascii_lower(key.substr(slash + 1));
    for (std::string_view index :
         {"index.html", "index.htm", "index.shtml", "default.html", "default.htm", "index.asp",
          "index.aspx", "index.php", "index.jsp", "default.asp", "default.aspx"}) {
      if (name == index) return key.substr(0, slash + 1);
    }
  }
  return key;
}

}  // namespace

void ColumnQueue::cover(const std::string& prefix) {
  if (prefix.empty()) return;
  covered_.push_back(prefix);
  std::erase_if(waiting_, [&](const auto& item) {
    return !item.second.next_page && path_and_query(item.second.address).starts_with(prefix);
  });
}

void ColumnQueue::offer(ColumnLead lead) {
  if (read_.contains(key_of(lead.address))) return;
  if (!lead.next_page) {
    const std::string_view path = path_and_query(lead.address);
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
    // What one page's menu showed of the item's sub-menu holds whichever page offers it better.
    if (lead.sub_columns.empty()) lead.sub_columns = std::move(found->second.sub_columns);
    found->second = std::move(lead);
  } else if (found->second.sub_columns.empty()) {
    found->second.sub_columns = std::move(lead.sub_columns);
  }
}

void ColumnQueue::learn_landing(const ColumnLead& lead, const std::string& landed_on) {
  const std::string landed = key_of(landed_on);
  if (landed == key_of(lead.address)) return;
  items_forward_ =
      items_forward_ || std::any_of(lead.sub_columns.begin(), lead.sub_columns.end(),
                                    [&](const std::string& sub) { return key_of(sub) == landed; });
}

void ColumnQueue::learn(const ColumnLead& lead, bool productive) {
  // Only a numbered form tells siblings apart from the rest of the site: "/index7.html" beside
  // "/index8.html", not any page of one folder.
  // A column read for the dates its block showed says less of its siblings than one read on
  // a guess: it lifts them one step at most.
  const std::string form = column_form(lead.address);
  if (productive && form.find('#') != std::string::npos) {
    if (!lead.from_dates) {
      ++form_yield_[form];
    } else {
      form_seen_recent_.insert(form);
    }
  }
  if (lead.from_block && !productive) ++block_misses_[lead.origin];
  if (lead.explored) explore_misses_ = productive ? 0 : explore_misses_ + 1;
}

int ColumnQueue::value_of(const ColumnLead& lead) const {
  if (lead.next_page || lead.value <= 0) return lead.value;
  int value = lead.value;
  if (lead.from_block) {
    if (const auto misses = block_misses_.find(lead.origin); misses != block_misses_.end()) {
      value -= BLOCK_MISS_STEP * std::min(misses->second, 2);
    }
  }
  if (items_forward_ && lead.basis == LeadBasis::parent) value -= ITEM_FORWARDS;
  // Dates speak for a column themselves; a name or a place in a menu is what siblings inform.
  if (lead.from_dates) return value;
  const std::string form = column_form(lead.address);
  int steps = form_seen_recent_.contains(form) ? 1 : 0;
  if (const auto yield = form_yield_.find(form); yield != form_yield_.end()) {
    steps += yield->second;
  }
  value += FORM_STEP * std::clamp(steps, -2, 3);
  return value;
}

std::optional<ColumnLead> ColumnQueue::take() {
  // The best lead of all, and the best that does not rest on a column's name alone.
  auto best = waiting_.end(), best_unnamed = waiting_.end();
  int best_value = 0, unnamed_value = 0;
  const auto better = [&](auto it, int value, auto current, int current_value) {
    return current == waiting_.end() || value > current_value ||
           (value == current_value && it->second.order < current->second.order);
  };
  std::erase_if(waiting_, [&](const auto& item) {
    const std::vector<std::string>& subs = item.second.sub_columns;
    return !item.second.next_page && !subs.empty() &&
           std::all_of(subs.begin(), subs.end(),
                       [&](const std::string& sub) { return was_read(sub); });
  });
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    const int value = value_of(it->second);
    if (value <= 0) continue;
    if (better(it, value, best, best_value)) {
      best = it;
      best_value = value;
    }
    if (it->second.basis != LeadBasis::name && better(it, value, best_unnamed, unnamed_value)) {
      best_unnamed = it;
      unnamed_value = value;
    }
  }
  if (best == waiting_.end()) return std::nullopt;
  // Names alone promise less than they seem: after a column chosen by its name, the next turn
  // goes to the best column chosen otherwise (a department's site, a prominent link), so that a
  // site whose news sits in its departments' pages is read there too.
  // Two such turns in a row that gave nothing end the alternation until one gives something.
  bool explored = false;
  if (best->second.basis == LeadBasis::name && last_was_named_ && best_unnamed != waiting_.end() &&
      unnamed_value >= EXPLORE_FLOOR && explore_misses_ < EXPLORE_MISSES) {
    best = best_unnamed;
    explored = true;
  }
  last_was_named_ = best->second.basis == LeadBasis::name;
  ColumnLead lead = std::move(best->second);
  lead.explored = explored;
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
