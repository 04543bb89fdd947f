// Entry pages that only send the visitor on: many school sites answer "/" with a tiny page whose
// one job is to open the real home page. Reading such a page yields nothing, so the crawler asks
// where it leads. Pure: no fetching, no script is run, only what a desktop browser would do at
// once on loading the page is recognised.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page/page_tree.h"

namespace quorvane {

enum class ForwardKind {
  meta_refresh,     // <meta http-equiv="refresh" content="0; url=...">, delay 10 s at most
  script_location,  // a script run at load assigns a literal address to location
  frameset,         // the main frame of a frameset page
  page_iframe,      // an iframe that is all the page shows
};

struct PageForward {
  ForwardKind kind;
  std::string address;  // absolute, resolved against the page address
};

// The address the page sends its visitor on to at once, or nothing. Targets that are not http(s)
// (javascript:, about:blank), empty or "#" targets and the page itself are never forwards. The
// host is not judged: whether a target on another site is followed is the caller's choice
// (in_whitelist over get_domain of the address).
std::optional<PageForward> forward_of(const PageTree& page, const std::string& page_address);

// Where a click handler (an onclick attribute) takes the visitor: a plain address assigned to
// location or opened with window.open. Nothing when it computes the address or does anything
// else. The address is absolute, resolved against the page address.
std::optional<std::string> click_target(std::string_view handler, const std::string& page_address);

// A page shown inside this one: a visible iframe's page (a block of news that a school's home
// page shows from another page) or a frame of a frameset (its menu beside the main frame).
struct ShownFrame {
  std::string address;  // absolute, http(s), not the page itself
  std::string name;     // the frame's title or name attribute, "" when it has none
};

// The frames a person sees of the page, in document order; hidden ones (counters, trackers)
// are left out. The host is not judged.
std::vector<ShownFrame> shown_frames(const PageTree& page, const std::string& page_address);

}  // namespace quorvane
