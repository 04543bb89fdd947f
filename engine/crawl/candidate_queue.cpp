#include "engine/crawl/candidate_queue.h"

#include <algorithm>

#include "engine/crawl/entry_date.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

// Undated entries of one list opened one after another that turn out older than the cut-off
// before the rest of that list is left unopened.
constexpr size_t OLD_IN_A_ROW = 2;
constexpr size_t FAILED_IN_A_ROW = 3;
// Lists of one page whose top undated entries turn out older than the cut-off, with nothing
// recent among the page's undated entries, before the page's other undated entries are left.
constexpr size_t OLD_TOPS = 3;

// The page a list stands on: its group is the page's address and the list's number.
std::string page_of(const std::string& group) {
  return group.substr(0, group.rfind('#'));
}

// True when `a` should be opened before `b` (dates as resolved).
bool sooner(const Candidate& a, const Candidate& b) {
  const bool a_dated = !a.date.empty(), b_dated = !b.date.empty();
  if (a_dated != b_dated) return a_dated;
  if (a.date != b.date) return a.date > b.date;
  if (proves_age(a.date_kind) != proves_age(b.date_kind)) return proves_age(a.date_kind);
  return a.position < b.position;
}

}  // namespace

CandidateQueue::CandidateQueue(std::string first_recent_day)
    : first_recent_day_(std::move(first_recent_day)) {}

std::string CandidateQueue::resolved(const Candidate& candidate) const {
  if (candidate.date_kind != ListDate::inferred || year_anchor_.empty() ||
      candidate.date.size() != 10) {
    return candidate.date;
  }
  const MonthDay month_day{std::stoi(candidate.date.substr(5, 2)),
                           std::stoi(candidate.date.substr(8, 2))};
  std::string date = date_in_year_of(month_day, year_anchor_);
  return date.empty() ? candidate.date : date;
}

CandidateQueue::Offer CandidateQueue::offer(Candidate candidate) {
  if (known_.contains(candidate.address)) return date_waiting(std::move(candidate));
  candidate.date = resolved(candidate);
  if (proves_age(candidate.date_kind) && older(candidate.date)) {
    known_.insert(candidate.address);
    ++skipped_old_;
    return Offer::old;
  }
  // The same article in a second column: same title, same date.
  if (candidate.date_kind == ListDate::shown && !candidate.title.empty()) {
    const std::string key = without_space(candidate.title) + "\x1f" + candidate.date;
    if (!titles_.insert(key).second) return Offer::known;
  }
  known_.insert(candidate.address);
  waiting_.push_back(std::move(candidate));
  return Offer::added;
}

CandidateQueue::Offer CandidateQueue::date_waiting(Candidate candidate) {
  // A list that dates an entry waiting undated (a picture or a block of the home page showed it
  // without a date) tells its age after all.
  if (!proves_age(candidate.date_kind)) return Offer::known;
  const auto waiting = std::find_if(waiting_.begin(), waiting_.end(), [&](const Candidate& c) {
    return c.address == candidate.address && !proves_age(c.date_kind);
  });
  if (waiting == waiting_.end()) return Offer::known;
  candidate.date = resolved(candidate);
  if (older(candidate.date)) {
    waiting_.erase(waiting);
    ++skipped_old_;
    return Offer::old;
  }
  if (candidate.title.empty()) candidate.title = std::move(waiting->title);
  *waiting = std::move(candidate);
  return Offer::known;
}

std::optional<Candidate> CandidateQueue::take() {
  while (!waiting_.empty()) {
    for (Candidate& candidate : waiting_) candidate.date = resolved(candidate);
    auto best = std::min_element(waiting_.begin(), waiting_.end(), sooner);
    Candidate next = std::move(*best);
    waiting_.erase(best);
    if (next.date_kind == ListDate::inferred && older(next.date)) {
      ++skipped_old_;
      continue;
    }
    if (!next.group.empty() && groups_[next.group].dead) continue;
    if (next.date.empty() && !next.group.empty() &&
        (groups_[next.group].closed || pages_[page_of(next.group)].closed)) {
      ++skipped_old_;
      continue;
    }
    return next;
  }
  return std::nullopt;
}

std::optional<Candidate> CandidateQueue::take_address(const std::string& address) {
  const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                  [&](const Candidate& c) { return c.address == address; });
  if (found == waiting_.end()) return std::nullopt;
  Candidate taken = std::move(*found);
  waiting_.erase(found);
  return taken;
}

void CandidateQueue::failed(const Candidate& candidate) {
  if (candidate.group.empty()) return;
  GroupState& group = groups_[candidate.group];
  if (++group.failed_in_a_row >= FAILED_IN_A_ROW) group.dead = true;
}

void CandidateQueue::opened(const Candidate& candidate, bool nothing_recent) {
  if (!candidate.group.empty()) groups_[candidate.group].failed_in_a_row = 0;
  // Undated entries learn from their neighbours in the list.
  if (candidate.group.empty() || !candidate.date.empty()) return;
  GroupState& group = groups_[candidate.group];
  group.old_in_a_row = nothing_recent ? group.old_in_a_row + 1 : 0;
  if (group.old_in_a_row >= OLD_IN_A_ROW) group.closed = true;
  // And the lists of one page from each other: a page whose lists all start with old entries
  // is not kept up (a department's portal, a topic's page).
  PageState& page = pages_[page_of(candidate.group)];
  if (!nothing_recent) {
    page.recent = true;
  } else if (candidate.position == 0 && ++page.old_tops >= OLD_TOPS && !page.recent) {
    page.closed = true;
  }
}

}  // namespace quorvane
