// The date a list entry shows, read from the entry's text pieces (see entry_date.h for the forms)
// and from the scripts that fill the entry in.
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

}  // namespace quorvane
