// The collection engine: settles each entry's sources, crawls them, discovers official sites
// for names alone, and drives a whole run. It fetches through the fetcher it is given and tells
// everything else through typed notices to its observer; it writes no file.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/core/local_clock.h"
#include "engine/core/records.h"
#include "engine/counts/script_counts.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/run_notice.h"
#include "engine/run/run_settings.h"

namespace quorvane {

// Base address of the web search service; the path "/search?q=..." is appended.
inline constexpr std::string_view SEARCH_BASE = "https://www.bing.com";

// How a run ended.
enum class RunEnd {
  completed,  // every entry was worked through
  stopped,    // a stop was requested; the records made so far are kept
  failed,     // a failure ended the run; `failure` says why
};

struct RunResult {
  RunEnd end = RunEnd::completed;
  std::vector<ArticleRecord> records;  // every record made, in the order made
  std::string failure;
};

// What one source's crawl gave.
struct CrawlResult {
  std::vector<ArticleRecord> records;
  bool stopped = false;  // a stop was requested before the crawl was over
};

class CollectionEngine {
 public:
  // Gives the local date and time at which a run starts.
  using Clock = std::function<LocalDateTime()>;
  // Makes a new fetcher (own connection, own cookie store) for one source of a parallel run.
  using FetcherFactory = std::function<std::unique_ptr<PageFetcher>()>;

  // The fetcher and the observer must outlive the engine; only the run's thread uses them.
  CollectionEngine(PageFetcher& http, RunObserver& observer,
                   std::string search_base = std::string(SEARCH_BASE));

  // Replaces the local clock that fixes a run's cut-off (tests pin the start moment).
  void set_clock(Clock clock);
  // Checked before every fetch: once a stop is requested, the run ends after the fetch in
  // progress.
  void set_stop_token(std::stop_token stop) { stop_ = std::move(stop); }
  // Lets a run with RunSettings::parallel_sources above 1 crawl that many sources at once, each
  // with a fetcher of its own. Without a factory every run is sequential. Web searches for names
  // alone always go through the engine's own fetcher, one at a time.
  void set_fetcher_factory(FetcherFactory make_fetcher) { make_fetcher_ = std::move(make_fetcher); }

  // The whole run: notices in order, each source's rows after its closing notice. Never throws:
  // a failure inside the run ends it with RunEnd::failed. Notifies neither RunFinished nor
  // RunFailed: whoever writes the records has the last word.
  RunResult collect(const std::vector<InputEntry>& entries, const RunSettings& settings);

  std::vector<SourceDefinition> resolve_sources_for_entry(
      const std::string& school_name, const std::vector<std::string>& addresses);

  std::vector<SourceDefinition> discover_school_sites(const std::string& school_name);

  // One source: `school_name` is the entry's display name; articles dated before `cutoff` are
  // dropped.
  CrawlResult crawl_source(const std::string& school_name, const SourceDefinition& source,
                           LocalDateTime cutoff, const RunSettings& settings);

  RunObserver& observer() { return observer_; }

 private:
  void run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                   const RunSettings& settings, RunResult& result);
  bool stop_requested() const { return stop_.stop_requested(); }

  PageFetcher& http_;
  RunObserver& observer_;
  ScriptCountBook script_counts_;  // the counts read in the run, shared by its sources
  std::string search_base_;
  Clock clock_;
  std::stop_token stop_;
  FetcherFactory make_fetcher_;
};

}  // namespace quorvane
