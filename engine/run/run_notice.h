// What a run tells whoever watches it, as typed notices in the order things happen. The log
// lines are made from these by one formatter (log_format.h); progress displays, the window's
// queues and the command's console read the same notices.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/local_clock.h"
#include "engine/core/records.h"
#include "engine/core/row_comparison.h"

namespace quorvane {

// Which source of a run a notice or a record belongs to: the entry (from 1) and the source
// within it (from 1, in the order the entry's sources were settled); source 0 is the entry
// itself, for the placeholder of an entry without a source. The same input gives the same keys
// in every run, so a journal can compare and resume runs by them; notices of several sources
// crawled at once stay apart by them.
struct SourceKey {
  std::size_t entry = 0;
  std::size_t source = 0;
  auto operator<=>(const SourceKey&) const = default;
};

// The run begins; `entry_count` entries follow.
struct RunStarted {
  std::size_t entry_count = 0;
  // The local moment the run's cut-off is counted from.
  LocalDateTime started_at{};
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
// The entry's sources are settled (none: the entry has no source to crawl).
struct EntrySettled {
  std::size_t index = 0;
  std::vector<SourceDefinition> sources;
};
// The entry has no source to crawl.
struct NoSourceFound {
  std::string display_name;
};
// A source's crawl begins.
struct SourceLocked {
  SourceDefinition source;
  SourceKey key;
};
// A page of the crawl queue lies outside the source's sites and was not fetched.
struct PageSkipped {
  std::string url;
  SourceKey key;
};
// A page was fetched and parsed, or could not be fetched. Addresses are as requested.
struct PageScanned {
  std::string url;
  SourceKey key;
};
struct PageFailed {
  std::string url;
  std::string error;
  SourceKey key;
};
// An article page was fetched (whether or not it yields a record), or could not be fetched.
struct ArticleRead {
  std::string url;
  SourceKey key;
};
struct ArticleFailed {
  std::string url;
  std::string error;
  SourceKey key;
};
// An article's page has a script that shows its count, but the display call gave none; the
// article is kept without a count.
struct ScriptCountFailed {
  std::string url;       // the article
  std::string call_url;  // the display address
  std::string problem;
  SourceKey key;
};
// A page sends its visitor on to another page at once (a refresh, a script that sets the
// location, a frameset or a page-filling frame): the site's entry page, or a column page that
// opens its first sub-column. A page on another site is not followed.
struct PageForwarded {
  std::string from;
  std::string to;
  std::string how;  // how the page forwards, in the log's words
  bool followed = false;
  SourceKey key;
  bool entry_page = true;  // the site's entry page, not a column page
};
// Entries that a list shows with a date before the cut-off: never opened.
struct EntriesSkipped {
  std::size_t count = 0;
  SourceKey key;
};
// A page opened as an article that is none (a list, a menu or about page): it gives no row.
struct NotAnArticle {
  std::string url;
  std::string why;
  SourceKey key;
};
// A source typed without a scheme whose HTTPS start page found no server willing to talk TLS:
// it is crawled at this plain HTTP address instead.
struct SchemeDowngraded {
  std::string url;
  SourceKey key;
};
// A server answered 429 or 503 with Retry-After: the page is asked again once after the wait.
struct RetryAfterWait {
  std::string url;
  long status = 0;
  long long seconds = 0;  // the wait kept, at most the tool's limit
  SourceKey key;
};
// A host answered a web firewall's block or challenge page: it is not asked again in this run.
// Told once per host and run.
struct HostBlocked {
  std::string host;
  long status = 0;
  SourceKey key;
};
// The host's robots.txt keeps this page out (and its kind): told once per host and run.
struct RobotsKeptOut {
  std::string host;
  std::string url;
  std::string rule;  // "Disallow: PATTERN"
  SourceKey key;
};
// The host's robots.txt asks for a pause between requests: kept for the rest of the run.
struct CrawlDelayKept {
  std::string host;
  double asked_seconds = 0;
  long long kept_seconds = 0;  // the pause kept, at most the tool's limit
  SourceKey key;
};
// What a source's crawl did, as its closing line tells it.
struct CrawlFigures {
  std::size_t list_pages = 0;       // list and column pages read (the entry page among them)
  std::size_t articles_opened = 0;  // article pages fetched or failed
  std::size_t skipped_old = 0;      // entries left unopened as older than the cut-off
  std::size_t site_pages = 0;       // opened pages that were no article
  bool operator==(const CrawlFigures&) const = default;
};
// A source's crawl is over with `record_count` records; its rows follow. The figures come with
// the default crawl; the fixed rules' crawl tells the count alone.
struct SourceFinished {
  std::string source_type;
  std::size_t record_count = 0;
  SourceKey key;
  std::optional<CrawlFigures> figures{};
};
// Live progress of one source's crawl, not logged: sent as the crawl goes on, even when a
// parallel run holds the source's other notices back until it has finished.
struct SourceProgress {
  std::size_t entry_index = 0;  // from 1
  std::size_t entry_count = 0;
  std::string display_name;
  SourceDefinition source;
  SourceKey key;
  long long pages = 0;        // scanned or failed
  long long articles = 0;     // fetched or failed
  long long skipped_old = 0;  // entries left unopened as older than the cut-off
  long long site_pages = 0;   // opened pages that were no article
  bool finished = false;
};
// A source that an earlier, unfinished run of the same entries finished already: it is not
// crawled again, its records (from that run, in their order) stand in for the crawl.
struct SourceResumed {
  SourceDefinition source;
  SourceKey key;
  std::vector<ArticleRecord> records;
  // One per record when the run keeps a history (see RowMade), else empty.
  std::vector<RowComparison> comparisons{};
};
// One record, put after its source's SourceFinished (or after NoSourceFound); `ordinal` counts
// the source's records from 0.
struct RowMade {
  ArticleRecord record;
  SourceKey key;
  std::size_t ordinal = 0;
  // Against the school's previous run; the journal fills it in before passing the row on.
  RowComparison comparison{};
};
// A stop was asked for: the run ended early with `record_count` records, which are written as
// the records of a finished run are.
struct RunStopped {
  std::size_t record_count = 0;
};
// The run's last word: the file it was written to, or why it failed.
struct RunFinished {
  std::string path;
  bool stopped = false;  // the run was stopped before its last entry
};
struct RunFailed {
  std::string text;
};

using RunNotice =
    std::variant<RunStarted, EntryStarted, SearchStarted, SearchFailed, EntrySettled, NoSourceFound,
                 SourceLocked, PageSkipped, PageScanned, PageFailed, ArticleRead, ArticleFailed,
                 ScriptCountFailed, PageForwarded, EntriesSkipped, NotAnArticle, SchemeDowngraded,
                 RetryAfterWait, HostBlocked, RobotsKeptOut, CrawlDelayKept, SourceFinished,
                 SourceProgress, SourceResumed, RowMade, RunStopped, RunFinished, RunFailed>;

// Whoever watches a run. Notices come from the run's thread, one at a time, in order. A notice
// that throws ends the run with a failure, as any failure inside the run does.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void notify(const RunNotice& notice) = 0;
};

}  // namespace quorvane
