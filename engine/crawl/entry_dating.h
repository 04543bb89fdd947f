// The date a list entry shows, read from the entry's text pieces (see entry_date.h for the forms),
// from the scripts that fill the entry in, and from the entry's line of a list run together.
#pragma once

#include <optional>
#include <string>

#include "engine/crawl/entry_date.h"
#include "engine/page/page_tree.h"

namespace quorvane {

struct EntryDateReading {
  std::string date;                   // "YYYY-MM-DD", or ""
  std::optional<MonthDay> month_day;  // a month and day shown without a year
  bool in_title = false;              // only a title's own words held the date
};

EntryDateReading read_entry_date(const PageNode& entry);

// The date on the entry's own line of a list that runs its entries together in one cell,
// separated by <br> ("<a>标题</a> (2026-12-10)<br>"), after the entry or before it: read only
// up to the line's ends, so that the next entry's line never lends its date.
EntryDateReading read_date_on_line(const PageNode& entry);

}  // namespace quorvane
