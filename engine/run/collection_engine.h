// The collection engine: settles each entry's sources, crawls them, discovers official sites
// for names alone, and drives a whole run. It fetches through the fetcher it is given and tells
// everything else through typed notices to its observer; it writes no file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/core/local_clock.h"
#include "engine/core/records.h"
#include "engine/counts/script_counts.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/host_manners.h"
#include "engine/run/resume_plan.h"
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

  // Why a run with these settings cannot start now (a cut-off outside the calendar), or nothing.
  // The session asks before it makes the output folder; collect fails with the same text.
  std::optional<std::string> settings_problem(const RunSettings& settings) const;

  // The whole run: notices in order, each source's rows after its closing notice. Never throws:
  // a failure inside the run ends it with RunEnd::failed; a stop, with RunStopped notified.
  // Notifies neither RunFinished nor RunFailed: whoever writes the records has the last word.
  // `plan` names what an earlier run of the same entries finished: those sources are not crawled,
  // their records take their place in the result, in the same order.
  RunResult collect(const std::vector<InputEntry>& entries, const RunSettings& settings,
                    const ResumePlan& plan = {});

  // `https_assumed`: those of `addresses` typed without a scheme (see InputEntry).
  std::vector<SourceDefinition> resolve_sources_for_entry(
      const std::string& school_name, const std::vector<std::string>& addresses,
      const std::vector<std::string>& https_assumed = {});

  std::vector<SourceDefinition> discover_school_sites(const std::string& school_name);

  // One source: `school_name` is the entry's display name; articles dated before `cutoff` are
  // dropped. `key` goes into the crawl's notices.
  CrawlResult crawl_source(const std::string& school_name, const SourceDefinition& source,
                           LocalDateTime cutoff, const RunSettings& settings, SourceKey key = {});

  RunObserver& observer() { return *observer_; }
  // Replaces the observer for the runs that follow (the session puts the journal in front).
  void set_observer(RunObserver& observer) { observer_ = &observer; }

 private:
  void run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                   LocalDateTime started_at, const RunSettings& settings, const ResumePlan& plan,
                   RunResult& result);
  // The entry's sources: the plan's, when an earlier run settled them, else settled now.
  std::vector<SourceDefinition> settle_entry(std::size_t idx, const std::string& school,
                                             const InputEntry& entry, const EntryProgress* earlier);
  void put_records(SourceKey key, std::vector<ArticleRecord> records, RunResult& result);
  bool stop_requested() const { return stop_.stop_requested(); }

  PageFetcher& http_;
  RunObserver* observer_;
  ScriptCountBook script_counts_;  // the counts read in the run, shared by its sources
  HostManners manners_;            // what the run knows of the hosts it asks
  std::string search_base_;
  Clock clock_;
  std::stop_token stop_;
  FetcherFactory make_fetcher_;
};

}  // namespace quorvane
