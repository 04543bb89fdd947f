// The column pages a crawl may still read, the most promising first: a list's next page while
// its entries are recent, a block's "更多" whose entries are all recent, columns named for news
// and notices, then the other columns of the site's menus. A page offered twice keeps the
// higher promise, and a promise read from dates stands over one read from a name.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvane {

// What a column's promise rests on.
enum class LeadBasis {
  dates,   // the dates a list showed, or a next page
  name,    // a name of news, notices, admissions
  parent,  // a menu item over a sub-menu
  unit,    // a department's or a college's name
  portal,  // another home page beside the site's: a department's or a topic's own portal
  other,   // a link of the menus or the page, prominent or not
};

struct ColumnLead {
  std::string address;
  std::string name;        // the link's text
  int value = 0;           // promise of recent articles; 0 or less is none
  size_t order = 0;        // when it was first offered: ties go to the earlier one
  bool next_page = false;  // the next page of a list being read
  // The value comes from the dates a list showed, not from a name: it stands over any value
  // a name gave the same page, higher or lower.
  bool from_dates = false;
  std::string list_root;  // for a next page: the first page of its list
  // For a column whose block showed no dates it can be judged by: the block's top entries. A
  // person opens the newest one to see whether the column is still written in.
  std::vector<std::string> probes;
  LeadBasis basis = LeadBasis::other;
  // For a menu item over a sub-menu: the sub-columns. Once every one of them is read, the
  // item's own page, which gathers their lists, has nothing new.
  std::vector<std::string> sub_columns;
  // The 更多 of a block of `origin` (the page it was offered on).
  bool from_block = false;
  std::string origin;
  // Taken in a turn that a column's name would have had (see ColumnQueue::take).
  bool explored = false;
};

class ColumnQueue {
 public:
  // Keeps the lead unless its address was read or is already waiting with a higher value.
  void offer(ColumnLead lead);
  // The most promising waiting page, or nothing when none promises anything.
  std::optional<ColumnLead> take();
  void mark_read(const std::string& address);
  bool was_read(const std::string& address) const;
  // Columns whose address lies under `prefix` are covered by a list read to the cut-off: they
  // are not read, now or when offered later.
  void cover(const std::string& prefix);
  // What reading a column page gave: recent entries not seen before, or none. Columns addressed
  // alike (the department sites "/index7.html" beside "/index8.html") are likely alike: the
  // waiting ones of the same form rise or fall with what their siblings gave.
  void learn(const ColumnLead& lead, bool productive);
  // Where reading `lead` landed, after redirects and forwards. A menu item's page that only
  // sent the visitor on to one of its sub-columns tells that, on this site, the other items
  // over sub-menus are likely to do the same, and promise no list of their own.
  void learn_landing(const ColumnLead& lead, const std::string& landed_on);

 private:
  std::unordered_map<std::string, ColumnLead> waiting_;  // by address without its scheme
  std::unordered_set<std::string> read_;
  std::vector<std::string> covered_;
  // By address form: columns read on a guess that gave recent entries, and the forms of
  // columns read for their dates that did.
  std::unordered_map<std::string, int> form_yield_;
  std::unordered_set<std::string> form_seen_recent_;
  // By origin page: how often its blocks led to a page with nothing new. A home page whose
  // blocks show every recent entry of their columns makes its other 更多 links worth less.
  std::unordered_map<std::string, int> block_misses_;
  int value_of(const ColumnLead& lead) const;
  bool items_forward_ = false;
  bool last_was_named_ = false;
  int explore_misses_ = 0;  // turns taken from names in a row that found nothing
  size_t offered_ = 0;
};

}  // namespace quorvane
