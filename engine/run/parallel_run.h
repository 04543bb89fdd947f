// A run that crawls several sources at the same time. Entries are settled in order, one web
// search at a time; up to `settings.parallel_sources` sources are crawled at once, each with a
// fetcher of its own, never two requests to one host at once. Each source's notices are held
// back and delivered together when it finishes (its entry's opening notices before the first of
// them), so the log reads source by source; live progress is sent as it goes. The records come
// back in the order of a sequential run: by entry, then source, then the crawler's order. An
// earlier run's finished sources (the resume plan) are not crawled again: their records stand in
// their places.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/run/collection_engine.h"

namespace quorvane {

struct ParallelRunContext {
  PageFetcher& search_http;
  RunObserver& observer;
  std::stop_token stop;
  std::string search_base;
  CollectionEngine::FetcherFactory make_fetcher;
  ScriptCountBook& script_counts;
  LocalDateTime cutoff;
  RunSettings settings;
  const ResumePlan& plan;  // sources an earlier run finished: not crawled again
  HostManners& manners;    // what the run knows of the hosts it asks, shared by its sources
};

void run_entries_in_parallel(const ParallelRunContext& context,
                             const std::vector<InputEntry>& entries, RunResult& result);

}  // namespace quorvane
