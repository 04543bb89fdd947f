// How a list entry's date is known, and whether it proves the entry's age.
#pragma once

namespace quorvane {

enum class ListDate {
  none,
  shown,     // the list shows it beside the entry
  inferred,  // the list shows month and day; the year is the site's
  address,   // the system wrote the publication day into the entry's address
  guessed,   // only the entry's title or a neighbouring article suggests it
};

// A date the list shows, or the address carries, tells the entry's age: an entry so dated before
// the cut-off is never opened. A month and day are placed in the latest year the site allows, so
// they can only look newer than they are.
inline bool proves_age(ListDate kind) {
  return kind == ListDate::shown || kind == ListDate::inferred || kind == ListDate::address;
}

}  // namespace quorvane
