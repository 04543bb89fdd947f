// Finding, in an article page, the display call that its own script makes to show the article's
// view count, with the table of count_systems(). Finding a call sends nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counts/count_systems.h"
#include "engine/page/page_tree.h"

namespace quorvane {

// One article whose count a call's reply gives.
struct CountSlot {
  std::string id;   // the article's number in the call
  std::string key;  // names this count within a run: its one-article display address
};

struct CountCall {
  const CountSystem* system = nullptr;
  const DisplayCallForm* form = nullptr;
  std::string written;  // the call as the page writes it
  std::string url;      // the absolute display address
  std::string owner;    // the call's arguments ("" where the form has none)
  std::string click_type;
  std::vector<CountSlot> slots;  // in the reply's order
  std::size_t article = 0;       // the slot of the article itself
  // The view label the page writes just before the count's place ("浏览次数:"), "" when none.
  std::string label;
};

// The call that shows the article's own count: of an article's click type; a one-article call
// before a batch call; among several, the one whose number the article's address names and that
// stands after a view label, then the first. A batch call only when it holds the number that the
// address names. Nothing when the page shows its count through no known call.
std::optional<CountCall> find_count_call(const PageTree& page, std::string_view page_address);

// The same call for the slots that `keep` accepts (the article's always stays), with its address
// made anew; a one-article call comes back unchanged.
CountCall narrowed(const CountCall& call, std::string_view page_address,
                   const std::function<bool(const CountSlot&)>& keep);

// True when the address's last path segment is one of the system's display endpoints (without
// regard to case, escapes or a ";jsessionid=..." suffix). Every other address is refused: a
// counting endpoint would add a visit.
bool is_display_endpoint(const CountSystem& system, std::string_view url);

}  // namespace quorvane
