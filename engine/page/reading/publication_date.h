// The article's publication date as a person finds it: the labelled publication line
// ("发布时间：", "发布日期：", "发表于" ...) or the meta line next to the headline, before the rest
// of the page; never a date that only a sidebar, a header clock or a script shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page/reading/page_lines.h"

namespace quorvane {

struct DateFinding {
  std::string date;  // "YYYY-MM-DD" or ""
  std::string evidence;
  size_t line = SIZE_MAX;        // the page line it was read from
  bool beside_headline = false;  // read from the lines right around the headline
};

// `headline` is the page line of the headline, or SIZE_MAX when the headline came from
// elsewhere; `address` is the article's address ("" when unknown).
DateFinding find_publication_date(const std::vector<PageLine>& lines, size_t headline,
                                  std::string_view address);

// A date written in an article address: /2024/0510/, /202007/t20200731_..., /2020-09-11/, or
// "" when none.
std::string date_in_address(std::string_view address);

}  // namespace quorvane
