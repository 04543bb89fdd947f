// A small CSS selector matcher for the selector lists the rules use: type selectors (and `*`),
// `.class`, `#id`, compounds such as `li.b_algo`, the descendant combinator and comma lists.
// Classes and ids compare byte-exact (case-sensitive); type selectors ignore ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gumbo.h>

namespace quorvane {

struct SelectorCompound {
  GumboTag tag = GUMBO_TAG_UNKNOWN;  // when tag_name names a known tag
  std::string tag_name;              // lower-case; "" or "*" matches any element
  std::vector<std::string> classes;
  std::vector<std::string> ids;
};

// Compounds from the outermost ancestor to the element itself.
using SelectorChain = std::vector<SelectorCompound>;

// Parses a comma list. Throws std::invalid_argument naming the selector when it uses a form
// outside the supported set; selectors are fixed texts of the program, so that is a bug.
std::vector<SelectorChain> parse_selector_list(std::string_view selector_list);

// The elements under `root` matching any chain, in document order, each once. The walk keeps an
// explicit stack, so deep pages cannot overflow the call stack, and tracks for every chain how
// many of its ancestor compounds the current path has matched (greedy from the top, which is
// exact for descendant combinators), so each element costs O(chains) and not O(depth).
// Stops after `limit` results.
std::vector<const GumboNode*> select_elements(const GumboNode* root,
                                              const std::vector<SelectorChain>& chains,
                                              size_t limit);

// Several selector lists matched in one walk: for each list, its elements in document order
// (only the first one when `first_only`).
std::vector<std::vector<const GumboNode*>> select_each(
    const GumboNode* root, const std::vector<std::vector<SelectorChain>>& lists, bool first_only);

}  // namespace quorvane
