// The fixed rules' crawl: a bounded breadth-first scan of a site's section pages that collects
// article candidates, then one fetch per candidate, in first-seen order, to read the articles.
#include <unordered_set>

#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/article_reading.h"
#include "engine/page/page_links.h"
#include "engine/page/page_tree.h"
#include "engine/run/collection_engine.h"
#include "engine/run/crawl_records.h"
#include "engine/run/run_steps.h"
#include "engine/run/site_crawl.h"

namespace quorvane {

namespace {

constexpr size_t MIN_TITLE_LENGTH = 4;

enum class Fetch { done, failed, refused };

// The fetch is the one guarded step: every failure of it, whatever its kind, is logged and
// skipped by the caller (the text in `error`). A page not asked for (robots.txt, a blocked
// host) is skipped without a line of its own: the reason was logged once for the host.
Fetch try_fetch(PageFetcher& http, const std::string& url, std::string& text, std::string& error) {
  try {
    text = http.get(url);
    return Fetch::done;
  } catch (const FetchRefused&) {
    return Fetch::refused;
  } catch (const std::exception& failure) {
    error = failure.what();
    return Fetch::failed;
  }
}

}  // namespace

CrawlResult CollectionEngine::crawl_source(const std::string& school_name,
                                           const SourceDefinition& source, LocalDateTime cutoff,
                                           const RunSettings& settings, SourceKey key) {
  return crawl({http_, *observer_, stop_, script_counts_, school_name, source, cutoff, settings,
                key, &manners_});
}

CrawlResult crawl_by_fixed_rules(const CrawlContext& context) {
  PageFetcher& http = context.http;
  RunObserver& observer = context.observer;
  const std::stop_token& stop = context.stop;
  const std::string& school_name = context.school_name;
  const SourceDefinition& source = context.source;
  const LocalDateTime cutoff = context.cutoff;
  const RunSettings& settings = context.settings;
  const SourceKey key = context.key;
  const auto stop_requested = [&stop] { return stop.stop_requested(); };
  const long long max_candidates = candidate_limit(settings.max_articles);
  CrawlResult result;

  PageFrontier frontier(source.url);
  CandidateMap candidates;
  while (frontier.has_queued() &&
         static_cast<long long>(frontier.visited_count()) < settings.max_pages &&
         static_cast<long long>(candidates.size()) < max_candidates) {
    const std::string page_url = frontier.take();
    if (frontier.is_visited(page_url)) continue;
    if (stop_requested()) {
      result.stopped = true;
      return result;
    }
    frontier.mark_visited(page_url);
    if (!in_whitelist(get_domain(page_url), source.whitelist_domains)) {
      observer.notify(PageSkipped{page_url, key});
      continue;
    }
    std::string text, error;
    if (const Fetch fetched = try_fetch(http, page_url, text, error); fetched != Fetch::done) {
      if (fetched == Fetch::failed) observer.notify(PageFailed{page_url, error, key});
      continue;
    }
    const PageTree page(std::move(text));
    observer.notify(PageScanned{page_url, key});
    // Relative links resolve against the requested address, even after a redirect.
    const std::vector<PageLink> links = whitelisted_links(page, page_url, source.whitelist_domains);
    section_pass(links, frontier, settings.max_pages);
    article_pass(links, candidates, settings.max_articles);
  }

  std::vector<ArticleRecord>& records = result.records;
  std::unordered_set<std::string> seen_titles;
  long long fetched_detail = 0;
  for (const ArticleCandidate& candidate : candidates.items()) {
    if (static_cast<long long>(records.size()) >= settings.max_articles ||
        fetched_detail >= MAX_DETAIL_FETCH) {
      break;
    }
    if (stop_requested()) {
      result.stopped = true;
      return result;
    }
    ++fetched_detail;
    std::string text, error;
    if (const Fetch fetched = try_fetch(http, candidate.address, text, error);
        fetched != Fetch::done) {
      if (fetched == Fetch::failed) observer.notify(ArticleFailed{candidate.address, error, key});
      continue;
    }
    observer.notify(ArticleRead{candidate.address, key});
    const PageTree page(std::move(text));
    ArticleReading reading = read_article(page, candidate, ReadingRules::exact);

    if (cp_length(reading.title) < MIN_TITLE_LENGTH) continue;
    // The key is taken before the age test, so an old article still blocks later repeats.
    if (!seen_titles.insert(title_key(reading.title)).second) continue;
    if (!reading.date.empty()) {
      const std::optional<LocalDateTime> day_start = parse_ymd_midnight(reading.date);
      if (day_start && *day_start < cutoff) continue;
    }
    // Only for an article that is kept; a stop leaves the count empty and ends at the next test.
    if (settings.script_counts && reading.view_count.empty() && !stop_requested()) {
      if (std::optional<ScriptCountFailure> failure = ScriptCountReader(http, context.script_counts)
                                                          .fill(page, candidate.address, reading)) {
        observer.notify(
            ScriptCountFailed{candidate.address, failure->call_url, failure->problem, key});
      }
    }
    records.push_back(make_article_record(school_name, source, candidate.address, reading));
  }

  if (records.empty()) records.push_back(make_source_placeholder(school_name, source));
  observer.notify(SourceFinished{source.type, records.size(), key});
  return result;
}

}  // namespace quorvane
