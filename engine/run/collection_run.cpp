// The collection run: settles each entry's sources, crawls them one at a time, and hands each
// source's rows over when its crawl has ended.
#include <algorithm>
#include <unordered_set>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/run/collection_engine.h"
#include "engine/run/notice_relays.h"
#include "engine/run/parallel_run.h"
#include "engine/run/run_steps.h"

namespace quorvane {

// The name comes from three tries in order: the school name, the host of the first manual source
// alone, then the entry's 1-based position. With no school and no readable host, entry 3 becomes
// "对象3".
std::string entry_display_name(const std::string& school, const InputEntry& entry, size_t idx) {
  if (!school.empty()) return school;
  if (!entry.manual_sources.empty()) {
    std::string host = get_domain(entry.manual_sources.front());
    if (!host.empty()) return host;
  }
  return "对象" + std::to_string(idx);
}

// The observer is kept by address, so it has to outlive the engine.
CollectionEngine::CollectionEngine(PageFetcher& http, RunObserver& observer,
                                   std::string search_base)
    : http_(http), observer_(&observer), search_base_(std::move(search_base)), clock_(&local_now) {}

void CollectionEngine::set_clock(Clock clock) {
  // An empty clock puts local_now back, so clock_ can be called without a test.
  clock_ = clock ? std::move(clock) : Clock(&local_now);
}

std::vector<SourceDefinition> CollectionEngine::resolve_sources_for_entry(
    const std::string& school_name, const std::vector<std::string>& addresses,
    const std::vector<std::string>& https_assumed) {
  // A web search happens only when no address was given. With neither address nor name the list is
  // empty, which run_entries turns into an entry placeholder.
  if (addresses.empty()) {
    if (school_name.empty()) return {};
    return discover_school_sites(school_name);
  }
  std::vector<SourceDefinition> sources;
  std::unordered_set<std::string> taken_hosts;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const std::string host = get_domain(addresses[i]);
    // Hosts compare as texts: a.edu.cn and www.a.edu.cn are two sources.
    if (host.empty() || !taken_hosts.insert(host).second) continue;
    // The number is the address's place in the input, not in the result: if addresses 1 and 2
    // share a host, the third is still "官网入口3".
    const std::string name = school_name.empty() ? "官网入口" + std::to_string(i + 1) : school_name;
    const bool assumed =
        std::find(https_assumed.begin(), https_assumed.end(), addresses[i]) != https_assumed.end();
    sources.push_back({std::string(SOURCE_TYPE_OFFICIAL), name, addresses[i], {host}, assumed});
  }
  return sources;
}

namespace {

std::string cutoff_problem(long long days) {
  return "回溯天数 " + std::to_string(days) + " 使截止时间超出公元 1 至 9999 年，无法计算";
}

}  // namespace

// Makes the same calculation as collect, so unusable settings can be reported before a run. The
// clock is read anew here, so the answer holds for this moment.
std::optional<std::string> CollectionEngine::settings_problem(const RunSettings& settings) const {
  if (!subtract_days(clock_(), settings.days)) return cutoff_problem(settings.days);
  return std::nullopt;
}

RunResult CollectionEngine::collect(const std::vector<InputEntry>& entries,
                                    const RunSettings& settings, const ResumePlan& plan) {
  RunResult result;
  // Both stores are shared by the crawls of one run and must not carry over into the next.
  script_counts_.clear();
  manners_.clear();
  // The result is declared outside the try, so rows added before an exception are still returned
  // along with the failure text.
  try {
    const LocalDateTime started_at = clock_();
    // The cutoff is taken once from the starting time; every source is measured against the same
    // moment, however long the run lasts.
    const std::optional<LocalDateTime> cutoff = subtract_days(started_at, settings.days);
    if (!cutoff) {
      result.end = RunEnd::failed;
      result.failure = cutoff_problem(settings.days);
      return result;
    }
    run_entries(entries, *cutoff, started_at, settings, plan, result);
    if (result.end == RunEnd::stopped) observer_->notify(RunStopped{result.records.size()});
  } catch (const std::exception& failure) {
    result.end = RunEnd::failed;
    result.failure = failure.what();
  } catch (...) {
    result.end = RunEnd::failed;
    result.failure = "采集过程中发生未知错误";
  }
  return result;
}

void CollectionEngine::put_records(SourceKey key, std::vector<ArticleRecord> records,
                                   RunResult& result) {
  // The notices must come before the move below, which empties the records. The index starts at 0
  // for each source, not for the run.
  for (std::size_t i = 0; i < records.size(); ++i) observer_->notify(RowMade{records[i], key, i});
  result.records.insert(result.records.end(), std::make_move_iterator(records.begin()),
                        std::make_move_iterator(records.end()));
}

// Reusing a settled list saves the search and also keeps the source numbers valid: the plan's
// finished rows are looked up by position in this list.
std::vector<SourceDefinition> CollectionEngine::settle_entry(std::size_t idx,
                                                             const std::string& school,
                                                             const InputEntry& entry,
                                                             const EntryProgress* earlier) {
  std::vector<SourceDefinition> sources =
      earlier != nullptr && earlier->settled
          ? earlier->sources
          : resolve_sources_for_entry(school, entry.manual_sources, entry.https_assumed);
  // After a stop the list may be incomplete, so it is not announced as settled.
  if (!stop_requested()) observer_->notify(EntrySettled{idx, sources});
  return sources;
}

void CollectionEngine::run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                                   LocalDateTime started_at, const RunSettings& settings,
                                   const ResumePlan& plan, RunResult& result) {
  const size_t n = entries.size();
  observer_->notify(RunStarted{n, started_at});
  // Both conditions are needed: without a way to make further fetchers, the sources are crawled
  // one at a time whatever the setting says.
  if (settings.parallel_sources > 1 && make_fetcher_) {
    run_entries_in_parallel({http_, *observer_, stop_, search_base_, make_fetcher_, script_counts_,
                             cutoff, settings, plan, manners_},
                            entries, result);
    return;
  }
  for (size_t idx = 1; idx <= n; ++idx) {
    if (stop_requested()) {
      result.end = RunEnd::stopped;
      return;
    }
    // A passed-over entry gives no notice, but idx and n still count it, so the entries announced
    // may run 1, 3, 4 of 4.
    if (!plan.takes(idx)) continue;
    const InputEntry& entry = entries[idx - 1];
    const std::string school = trim_space(entry.school_name);
    const std::string display_name = entry_display_name(school, entry, idx);
    observer_->notify(EntryStarted{idx, n, display_name});

    const EntryProgress* earlier = plan.entry(idx);
    const std::vector<SourceDefinition> sources = settle_entry(idx, school, entry, earlier);
    if (stop_requested()) {
      // A search cut short proves nothing about the entry: no placeholder for it.
      result.end = RunEnd::stopped;
      return;
    }
    if (sources.empty()) {
      // Number 0 stands for the entry's own placeholder; real sources count from 1, so the two
      // cannot collide in the plan.
      const SourceKey key{idx, 0};
      if (earlier != nullptr && earlier->finished.contains(0)) {
        const std::vector<ArticleRecord>& records = earlier->finished.at(0);
        observer_->notify(SourceResumed{{}, key, records});
        // Rows of an earlier run are copied, since the plan is read-only, and bypass put_records:
        // SourceResumed announces them together instead of one RowMade each.
        result.records.insert(result.records.end(), records.begin(), records.end());
        continue;
      }
      observer_->notify(NoSourceFound{display_name});
      put_records(key, {make_entry_placeholder(display_name)}, result);
      continue;
    }
    for (size_t number = 1; number <= sources.size(); ++number) {
      const SourceDefinition& source = sources[number - 1];
      const SourceKey key{idx, number};
      // Tested before the stop, so finished sources directly ahead still get their rows back; the
      // run ends at the first source that needs crawling.
      if (earlier != nullptr && earlier->finished.contains(number)) {
        const std::vector<ArticleRecord>& records = earlier->finished.at(number);
        observer_->notify(SourceResumed{source, key, records});
        result.records.insert(result.records.end(), records.begin(), records.end());
        continue;
      }
      if (stop_requested()) {
        result.end = RunEnd::stopped;
        return;
      }
      ProgressTap tap(*observer_, *observer_, SourceProgress{idx, n, display_name, source, key});
      tap.notify(SourceLocked{source, key});
      CrawlResult crawl = quorvane::crawl({http_, tap, stop_, script_counts_, display_name, source,
                                           cutoff, settings, key, &manners_});
      // A source's rows go out together, after the crawler's closing notice.
      put_records(key, std::move(crawl.records), result);
      // Tested after put_records, so a crawl cut short still delivers what it returned: a
      // fixed-rules crawl stopped after three kept articles adds those three rows, then the run
      // ends.
      if (crawl.stopped) {
        result.end = RunEnd::stopped;
        return;
      }
    }
  }
}

}  // namespace quorvane
