// Where a run stands, kept from its typed notices: the window's progress panel and the command's
// progress line show the same numbers. A source's counts follow its crawl's notices as they come,
// or its live SourceProgress when a parallel run holds the crawl's notices back.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/run/run_notice.h"

namespace quorvane {

// A source being crawled, with what its crawl has fetched so far.
struct SourceInFlight {
  SourceKey key;
  std::string type;
  std::string name;
  std::size_t pages = 0;        // section pages read (as the closing line counts them)
  std::size_t articles = 0;     // article pages fetched or failed
  std::size_t skipped_old = 0;  // entries left unopened as older than the cut-off
  std::size_t site_pages = 0;   // opened pages that were no article
};

struct RunProgress {
  bool started = false;
  std::size_t entry_index = 0;  // the entry begun last, from 1
  std::size_t entry_count = 0;
  std::string entry_name;
  std::size_t entries_done = 0;  // entries settled and with every source over
  // The sources being crawled now, oldest first (one in a run that crawls one at a time).
  std::vector<SourceInFlight> sources;
  std::size_t rows = 0;
  std::chrono::steady_clock::time_point started_at{};
};

class ProgressTracker {
 public:
  using Clock = std::chrono::steady_clock;
  void update(const RunNotice& notice, Clock::time_point now = Clock::now());
  const RunProgress& progress() const { return progress_; }

 private:
  SourceInFlight* source(SourceKey key);
  void entry_begun(std::size_t index, std::size_t count, const std::string& name);
  void source_moved(const SourceProgress& live);
  void source_over(SourceKey key);
  void count_entries_done();

  RunProgress progress_;
  // Sources whose crawl is over (an entry without source: source 0, over with its placeholder).
  // A parallel run delivers a source's notices only after its live progress said it was over;
  // those late notices must not bring it back.
  std::set<SourceKey> over_;
  // How many sources each settled entry has. In a parallel run entries overlap, so an entry is
  // done when all of its sources are over, not when the next one begins.
  std::map<std::size_t, std::size_t> settled_;
};

// "mm:ss", or "h:mm:ss" from an hour on.
std::string elapsed_text(std::chrono::steady_clock::duration elapsed);

}  // namespace quorvane
