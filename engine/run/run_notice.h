// What a run tells whoever watches it, as typed notices in the order things happen. The log
// lines are made from these by one formatter (log_format.h); progress displays, the window's
// queues and the command's console read the same notices.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "engine/core/records.h"

namespace quorvane {

// The run begins; `entry_count` entries follow.
struct RunStarted {
  std::size_t entry_count = 0;
};
// Entry `index` (from 1) of `count` begins.
struct EntryStarted {
  std::size_t index = 0;
  std::size_t count = 0;
  std::string display_name;
};
// A web search for a name alone is sent, or failed.
struct SearchStarted {
  std::string query;
};
struct SearchFailed {
  std::string query;
  std::string error;
};
// The entry has no source to crawl.
struct NoSourceFound {
  std::string display_name;
};
// A source's crawl begins.
struct SourceLocked {
  SourceDefinition source;
};
// A page of the crawl queue lies outside the source's sites and was not fetched.
struct PageSkipped {
  std::string url;
};
// A page was fetched and parsed, or could not be fetched. Addresses are as requested.
struct PageScanned {
  std::string url;
};
struct PageFailed {
  std::string url;
  std::string error;
};
// An article page was fetched (whether or not it yields a record), or could not be fetched.
struct ArticleRead {
  std::string url;
};
struct ArticleFailed {
  std::string url;
  std::string error;
};
// An article's page has a script that shows its count, but the display call gave none; the
// article is kept without a count.
struct ScriptCountFailed {
  std::string url;       // the article
  std::string call_url;  // the display address
  std::string problem;
};
// A source's crawl is over with `record_count` records; its rows follow.
struct SourceFinished {
  std::string source_type;
  std::size_t record_count = 0;
};
// Live progress of one source's crawl, not logged: sent as the crawl goes on, even when a
// parallel run holds the source's other notices back until it has finished.
struct SourceProgress {
  std::size_t entry_index = 0;  // from 1
  std::size_t entry_count = 0;
  std::string display_name;
  SourceDefinition source;
  long long pages = 0;     // scanned or failed
  long long articles = 0;  // fetched or failed
  bool finished = false;
};
// One record, put after its source's SourceFinished (or after NoSourceFound).
struct RowMade {
  ArticleRecord record;
};
// The run's last word: the file it was written to, or why it failed.
struct RunFinished {
  std::string path;
};
struct RunFailed {
  std::string text;
};

using RunNotice = std::variant<RunStarted, EntryStarted, SearchStarted, SearchFailed, NoSourceFound,
                               SourceLocked, PageSkipped, PageScanned, PageFailed, ArticleRead,
                               ArticleFailed, ScriptCountFailed, SourceFinished, SourceProgress,
                               RowMade, RunFinished, RunFailed>;

// Whoever watches a run. Notices come from the run's thread, one at a time, in order. A notice
// that throws ends the run with a failure, as any failure inside the run does.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void notify(const RunNotice& notice) = 0;
};

}  // namespace quorvane
