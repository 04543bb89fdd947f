// One source's crawl, in either of its two forms: the default crawl, which reads pages for what
// they are (lists, articles, site pages), chooses the columns a person would, pages through each
// list to the cut-off and opens the newest articles first; and the fixed rules' crawl.
#pragma once

#include <stop_token>
#include <string>

#include "engine/core/local_clock.h"
#include "engine/counts/script_counts.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/collection_engine.h"
#include "engine/run/host_manners.h"

namespace quorvane {

// What one source's crawl works with: the fetcher, observer and stop token it is handed (the
// sequential run lends it the engine's own, a parallel run a fetcher and a buffering observer
// per source) and the run's book of script-shown counts, shared by all its sources.
struct CrawlContext {
  PageFetcher& http;
  RunObserver& observer;
  const std::stop_token& stop;
  ScriptCountBook& script_counts;
  const std::string& school_name;  // the entry's display name
  const SourceDefinition& source;
  LocalDateTime cutoff;
  const RunSettings& settings;
  SourceKey key;
  // What the run knows of the hosts it asks (robots.txt, blocks, pauses), shared by its sources;
  // none: the crawl keeps its own.
  HostManners* manners = nullptr;
};

// The default crawl.
CrawlResult crawl_site(const CrawlContext& context);

// The fixed rules' crawl: a bounded breadth-first scan of section pages, then the candidates in
// the order first seen.
CrawlResult crawl_by_fixed_rules(const CrawlContext& context);

}  // namespace quorvane
