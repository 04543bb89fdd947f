// The steps of a run that the sequential and the parallel run share.
#pragma once

#include <stop_token>
#include <string>

#include "engine/core/local_clock.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/collection_engine.h"

namespace quorvane {

// One source's crawl with the fetcher, observer and stop token it is handed: the sequential run
// lends it the engine's own, a parallel run a fetcher and a buffering observer per source. The
// book of script-shown counts is the run's, shared by all its sources.
CrawlResult crawl_with(PageFetcher& http, RunObserver& observer, const std::stop_token& stop,
                       ScriptCountBook& script_counts, const std::string& school_name,
                       const SourceDefinition& source, LocalDateTime cutoff,
                       const RunSettings& settings, SourceKey key);

// The name an entry's rows and log lines carry: the school; else the host of its first address;
// else "对象{idx}".
std::string entry_display_name(const std::string& school, const InputEntry& entry, size_t idx);

}  // namespace quorvane
