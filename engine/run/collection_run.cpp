// The collection run: settles each entry's sources, crawls them one at a time, and hands each
// source's rows over when its crawl has ended.
#include <unordered_set>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/run/collection_engine.h"
#include "engine/run/notice_relays.h"
#include "engine/run/parallel_run.h"
#include "engine/run/run_steps.h"

namespace quorvane {

std::string entry_display_name(const std::string& school, const InputEntry& entry, size_t idx) {
  if (!school.empty()) return school;
  if (!entry.manual_sources.empty()) {
    std::string host = get_domain(entry.manual_sources.front());
    if (!host.empty()) return host;
  }
  return "对象" + std::to_string(idx);
}

CollectionEngine::CollectionEngine(PageFetcher& http, RunObserver& observer,
                                   std::string search_base)
    : http_(http), observer_(observer), search_base_(std::move(search_base)), clock_(&local_now) {}

void CollectionEngine::set_clock(Clock clock) {
  clock_ = clock ? std::move(clock) : Clock(&local_now);
}

std::vector<SourceDefinition> CollectionEngine::resolve_sources_for_entry(
    const std::string& school_name, const std::vector<std::string>& addresses) {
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
    const std::string name = school_name.empty() ? "官网入口" + std::to_string(i + 1) : school_name;
    sources.push_back({std::string(SOURCE_TYPE_OFFICIAL), name, addresses[i], {host}});
  }
  return sources;
}

RunResult CollectionEngine::collect(const std::vector<InputEntry>& entries,
                                    const RunSettings& settings) {
  RunResult result;
  script_counts_.clear();
  try {
    const std::optional<LocalDateTime> cutoff = subtract_days(clock_(), settings.days);
    if (!cutoff) {
      result.end = RunEnd::failed;
      result.failure = "回溯天数 " + std::to_string(settings.days) +
                       " 使截止时间超出公元 1 至 9999 年，无法计算";
      return result;
    }
    run_entries(entries, *cutoff, settings, result);
  } catch (const std::exception& failure) {
    result.end = RunEnd::failed;
    result.failure = failure.what();
  } catch (...) {
    result.end = RunEnd::failed;
    result.failure = "采集过程中发生未知错误";
  }
  return result;
}

void CollectionEngine::run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                                   const RunSettings& settings, RunResult& result) {
  const size_t n = entries.size();
  observer_.notify(RunStarted{n});
  if (settings.parallel_sources > 1 && make_fetcher_) {
    run_entries_in_parallel(
        {http_, observer_, stop_, search_base_, make_fetcher_, script_counts_, cutoff, settings},
        entries, result);
    return;
  }
  for (size_t idx = 1; idx <= n; ++idx) {
    if (stop_requested()) {
      result.end = RunEnd::stopped;
      return;
    }
    const InputEntry& entry = entries[idx - 1];
    const std::string school = trim_space(entry.school_name);
    const std::string display_name = entry_display_name(school, entry, idx);
    observer_.notify(EntryStarted{idx, n, display_name});

    const std::vector<SourceDefinition> sources =
        resolve_sources_for_entry(school, entry.manual_sources);
    if (stop_requested()) {
      // A search cut short proves nothing about the entry: no placeholder for it.
      result.end = RunEnd::stopped;
      return;
    }
    if (sources.empty()) {
      observer_.notify(NoSourceFound{display_name});
      ArticleRecord placeholder = make_entry_placeholder(display_name);
      observer_.notify(RowMade{placeholder});
      result.records.push_back(std::move(placeholder));
      continue;
    }
    for (const SourceDefinition& source : sources) {
      if (stop_requested()) {
        result.end = RunEnd::stopped;
        return;
      }
      ProgressTap tap(observer_, observer_, SourceProgress{idx, n, display_name, source});
      tap.notify(SourceLocked{source});
      CrawlResult crawl =
          crawl_with(http_, tap, stop_, script_counts_, display_name, source, cutoff, settings);
      // A source's rows go out together, after the crawler's closing notice.
      for (const ArticleRecord& record : crawl.records) observer_.notify(RowMade{record});
      result.records.insert(result.records.end(), std::make_move_iterator(crawl.records.begin()),
                            std::make_move_iterator(crawl.records.end()));
      if (crawl.stopped) {
        result.end = RunEnd::stopped;
        return;
      }
    }
  }
}

}  // namespace quorvane
