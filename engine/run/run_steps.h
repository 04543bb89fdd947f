// The steps of a run that the sequential and the parallel run share.
#pragma once

#include <stop_token>
#include <string>

#include "engine/core/local_clock.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/collection_engine.h"
#include "engine/run/site_crawl.h"

namespace quorvane {

// One source's crawl: the fixed rules' crawl when the run asks for the fixed rules, else the
// default crawl.
CrawlResult crawl(const CrawlContext& context);

// The name an entry's rows and log lines carry: the school; else the host of its first address;
// else "对象{idx}".
std::string entry_display_name(const std::string& school, const InputEntry& entry, size_t idx);

}  // namespace quorvane
