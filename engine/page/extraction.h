// Title, publication date and view count of one article page.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/page/page_tree.h"

namespace quorvane {

extern const std::array<std::string_view, 6> TITLE_SELECTORS;
extern const std::array<std::string_view, 17> META_SELECTORS;
extern const std::array<std::string_view, 5> VIEW_KEYWORDS;
extern const std::array<std::string_view, 5> VIEW_PATTERNS;

struct ViewResult {
  std::string value;         // the digit run exactly as written, or ""
  std::string matched_text;  // the whole match, cleaned, or ""
  bool operator==(const ViewResult&) const = default;
};

std::string pick_title(const PageTree& page);
std::string find_meta_date(const PageTree& page);
ViewResult extract_view_info(std::string_view text);
ViewResult extract_view_from_soup(const PageTree& page);

// True when the text contains one of VIEW_KEYWORDS.
bool contains_view_keyword(std::string_view text);

}  // namespace quorvane
