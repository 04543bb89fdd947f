// What a run is asked to do beyond its entries: one value handed from the window or the command
// to the run, the crawler and the discovery.
#pragma once

#include "engine/core/settings.h"

namespace quorvane {

struct RunSettings {
  // How many days to look back; the cut-off is the run's start minus this many days.
  long long days = DEFAULT_DAYS;
  // Most article records per source.
  long long max_articles = DEFAULT_MAX_ARTICLES;
  // Most pages scanned per source.
  long long max_pages = DEFAULT_MAX_PAGES;
  // Read article pages by the fixed page rules instead of as a person reads them.
  bool exact_rules = false;
  // How many sources are crawled at the same time, each with a fetcher of its own and never two
  // requests to one host at once. 1 (or less) is the sequential run.
  long long parallel_sources = 1;
  // When an article shows no count but its page's script would fill one in, make that script's
  // display call once (never a call that counts a visit).
  bool script_counts = true;
  // The summaries flag a school whose newest article is more than this many days old. Only the
  // written file and the window read it; the crawl does not.
  long long quiet_days = DEFAULT_QUIET_DAYS;
  // Politeness: follow each host's robots.txt (pages it keeps out are not fetched, its
  // Crawl-delay is kept between requests, up to max_crawl_delay_seconds).
  bool obey_robots = true;
  long long max_crawl_delay_seconds = MAX_CRAWL_DELAY_SECONDS;
  // A 429 or 503 with Retry-After is asked again once after the wait, if the wait is no longer
  // than this (longer ones are cut to it); the host's later requests keep the same pause.
  long long max_retry_wait_seconds = MAX_RETRY_WAIT_SECONDS;

  bool operator==(const RunSettings&) const = default;
};

}  // namespace quorvane
