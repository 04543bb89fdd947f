// The links an article page gives to the articles next to it in its column: "上一篇：…",
// "下一条：…", "Previous / Next". A column's articles can be reached one from the next even when
// its list is out of reach.
#pragma once

#include <string>
#include <vector>

#include "engine/page/page_tree.h"

namespace quorvane {

struct NeighbourLink {
  std::string address;  // absolute, without its fragment
  std::string title;    // the link's text (the neighbour's title), may be ""
};

// `page_address` is the address the page was read from; links outside `whitelist_domains` are
// left out.
std::vector<NeighbourLink> neighbour_links(const PageTree& page, const std::string& page_address,
                                           const std::vector<std::string>& whitelist_domains);

}  // namespace quorvane
