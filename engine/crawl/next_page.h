// The next page of a list, as a person finds it: the link that says 下一页 (or next, or »
// beside page numbers), else the link numbered one more than this page, else the page that a
// list's paging script would write (TRS's createPageHTML).
#pragma once

#include <string>
#include <vector>

#include "engine/crawl/page_outline.h"

namespace quorvane {

// `links` are the page's same-site links in document order; `scripts` the contents of its
// inline scripts. "" when the list has no next page.
std::string next_page_of(const std::vector<OutlineLink>& links,
                         const std::vector<std::string>& scripts, const std::string& page_address);

}  // namespace quorvane
