// The article's view count as a person reads it: a number that belongs to a view label
// ("浏览次数：2168", "阅读10544次", "1164次阅读", "阅读数(15878）") in the article's own meta
// line; never a year, a date, a time span or a number of another block. In doubt, nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page/reading/page_lines.h"

namespace quorvane {

struct CountInText {
  std::string value;  // the digits as written, thousands separators removed
  std::string piece;  // the label and the number as they stand in the text
};

// The view counts written in one text, in order.
std::vector<CountInText> counts_in(std::string_view text);

struct CountFinding {
  std::string value;
  std::string piece;
  std::string evidence;
};

// `headline` and `date_line` are page lines (SIZE_MAX when unknown); the meta lines around
// them are where an article shows its own count.
CountFinding find_view_count(const std::vector<PageLine>& lines, size_t headline, size_t date_line);

}  // namespace quorvane
