// What the crawl makes of one page: the page's role, and, read as a column page, the columns it
// leads to with their promise and the entries it lists with their list dates. For people
// checking why a crawl read or left a page.
#pragma once

#include <string>

#include "engine/page/article_reading.h"

namespace quorvane::cli {

struct LeadsViewContext {
  std::string page_address;
  std::string today;             // "YYYY-MM-DD": the year of a month and day shown alone
  std::string first_recent_day;  // "YYYY-MM-DD": entries dated before are older than the cut-off
  bool entry_page = false;       // read as the site's home page
};

// JSON members (each starting ",\n") for the inspect command's object. `html` is the page's
// text: the crawl reads it with the lists its script would show in place.
std::string leads_view(const std::string& html, const ArticleReading& reading,
                       const LeadsViewContext& context);

}  // namespace quorvane::cli
