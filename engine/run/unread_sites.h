// Which schools of a run had no site that could be read: every source of theirs failed at its
// first page (or lay outside its own site). Their placeholder rows look like those of a site that
// answered with nothing recent, so the summaries learn the difference from the run's notices.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "engine/run/run_notice.h"

namespace quorvane {

class UnreadSites {
 public:
  void update(const RunNotice& notice);
  // The display names of the schools none of whose crawled sources gave a page.
  std::set<std::string> schools() const;

 private:
  struct SourceReads {
    bool read = false;    // a page or an article was fetched
    bool failed = false;  // a page could not be fetched, or was not on the site
  };
  std::map<std::size_t, std::string> names_;  // by entry
  std::map<SourceKey, SourceReads> sources_;
};

// Passes every notice on to `next`, keeping UnreadSites on the way.
class UnreadSitesTap : public RunObserver {
 public:
  explicit UnreadSitesTap(RunObserver& next) : next_(next) {}
  void notify(const RunNotice& notice) override {
    sites_.update(notice);
    next_.notify(notice);
  }
  const UnreadSites& sites() const { return sites_; }

 private:
  RunObserver& next_;
  UnreadSites sites_;
};

}  // namespace quorvane
