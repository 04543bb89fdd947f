// The articles a crawl may open, newest first by the date their list showed. An entry whose
// list date is before the cut-off is never opened; entries without a date are opened after the
// dated ones, each list from its top, until two of a list in a row turn out older than the
// cut-off.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/crawl/list_date.h"

namespace quorvane {

struct Candidate {
  std::string address;
  std::string title;  // as the list showed it
  std::string date;   // "YYYY-MM-DD" or ""
  ListDate date_kind = ListDate::none;
  std::string group;    // the list the entry stands in: "page#list" ("" for none)
  size_t position = 0;  // its place in that list
};

class CandidateQueue {
 public:
  // Entries dated before `first_recent_day` ("YYYY-MM-DD") are older than the cut-off.
  explicit CandidateQueue(std::string first_recent_day);

  enum class Offer { added, known, old };
  // Adds a candidate unless its address is known or its list date is before the cut-off. A
  // known one still waiting undated takes the date that this list shows, and is left when that
  // date is before the cut-off.
  Offer offer(Candidate candidate);
  // The next candidate to open, or nothing.
  std::optional<Candidate> take();
  // The waiting candidate with this address, taken out of turn (to learn how fresh its list
  // is), or nothing when it is not waiting.
  std::optional<Candidate> take_address(const std::string& address);
  // What the opened candidate turned out to be: nothing recent (an article older than the
  // cut-off, or no article at all) or a recent article.
  void opened(const Candidate& candidate, bool nothing_recent);
  // The candidate could not be fetched. A list whose entries fail three times in a row leads
  // to pages that are gone: the rest of it is not asked for.
  void failed(const Candidate& candidate);
  // The day that places a month and day shown alone in their year (see date_in_year_of): the
  // queue reads such entries' dates anew against it, as the crawl learns the site's dates.
  void set_year_anchor(std::string anchor) { year_anchor_ = std::move(anchor); }
  // An address that needs no opening any more (read already as a page, say).
  void forget(const std::string& address) { known_.insert(address); }

  bool older(const std::string& date) const { return !date.empty() && date < first_recent_day_; }
  const std::string& first_recent() const { return first_recent_day_; }
  bool is_known(const std::string& address) const { return known_.contains(address); }
  size_t skipped_old() const { return skipped_old_; }

 private:
  std::string resolved(const Candidate& candidate) const;
  Offer date_waiting(Candidate candidate);

  std::string first_recent_day_;
  std::string year_anchor_;
  std::vector<Candidate> waiting_;
  std::unordered_set<std::string> known_;
  // The same article shown in two lists: title and date.
  std::unordered_set<std::string> titles_;
  struct GroupState {
    size_t old_in_a_row = 0;
    bool closed = false;  // undated entries older than the cut-off: the rest is too
    size_t failed_in_a_row = 0;
    bool dead = false;  // its links lead to pages that are gone
  };
  std::unordered_map<std::string, GroupState> groups_;
  struct PageState {
    size_t old_tops = 0;  // lists whose top undated entry was older than the cut-off
    bool recent = false;  // an undated entry of the page was recent
    bool closed = false;  // the page's undated entries are left unopened
  };
  std::unordered_map<std::string, PageState> pages_;
  size_t skipped_old_ = 0;
};

}  // namespace quorvane
