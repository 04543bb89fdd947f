// The collection engine: settles each entry's sources, crawls them, discovers official sites
// for names alone, and drives a whole run. It reaches the outside only through its RunChannel,
// so it runs the same under the window, the headless command and tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/channel/run_channel.h"
#include "engine/core/input_entries.h"
#include "engine/core/local_clock.h"
#include "engine/core/records.h"

namespace quorvane {

// Base address of the web search service; the path "/search?q=..." is appended.
inline constexpr std::string_view SEARCH_BASE = "https://www.bing.com";

class CollectionEngine {
 public:
  // Gives the local date and time at which a run starts.
  using Clock = std::function<LocalDateTime()>;

  explicit CollectionEngine(RunChannel& channel,
                            std::string search_base = std::string(SEARCH_BASE));

  // Replaces the local clock that fixes a run's cut-off (tests pin the start moment).
  void set_clock(Clock clock);

  // The whole run: rows per source after its closing log line, then the file, then exactly one
  // "done" or "error" event. Never throws.
  void worker_collect(const std::vector<InputEntry>& entries, long long days,
                      long long max_articles, long long max_pages);

  std::vector<SourceDefinition> resolve_sources_for_entry(
      const std::string& school_name, const std::vector<std::string>& addresses);

  std::vector<SourceDefinition> discover_school_sites(const std::string& school_name);

  std::vector<ArticleRecord> crawl_source(const std::string& school_name,
                                          const std::string& source_type,
                                          const std::string& source_name,
                                          const std::string& start_url,
                                          const std::vector<std::string>& whitelist_domains,
                                          LocalDateTime cutoff, long long max_articles,
                                          long long max_pages);

 private:
  void run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                   long long max_articles, long long max_pages);

  RunChannel& channel_;
  std::string search_base_;
  Clock clock_;
};

}  // namespace quorvane
