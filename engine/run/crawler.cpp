// The source crawler: a bounded breadth-first scan of a site's section pages that collects
// article candidates, then one fetch per candidate, in first-seen order, to read the articles.
#include <limits>
#include <unordered_set>

#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/extraction.h"
#include "engine/page/page_links.h"
#include "engine/page/page_tree.h"
#include "engine/run/collection_engine.h"
#include "engine/run/crawl_records.h"

namespace quorvane {

namespace {

// The view words only count within the start of a page's text.
constexpr size_t VIEW_WORD_WINDOW = 12000;
constexpr size_t MIN_TITLE_LENGTH = 4;

// 2 x max_articles without overflow: a huge typed value must not wrap to a negative bound.
long long candidate_limit(long long max_articles) {
  constexpr long long max = std::numeric_limits<long long>::max();
  constexpr long long min = std::numeric_limits<long long>::min();
  if (max_articles > max / 2) return max;
  if (max_articles < min / 2) return min;
  return max_articles * 2;
}

// The fetch is the one guarded step: every failure of it, whatever its kind, is logged and
// skipped by the caller. Returns false on failure with the failure's text in `error`.
bool try_fetch(PageFetcher& http, const std::string& url, std::string& text, std::string& error) {
  try {
    text = http.get(url);
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace

std::vector<ArticleRecord> CollectionEngine::crawl_source(
    const std::string& school_name, const std::string& source_type, const std::string& source_name,
    const std::string& start_url, const std::vector<std::string>& whitelist_domains,
    LocalDateTime cutoff, long long max_articles, long long max_pages) {
  PageFetcher& http = channel_.http();
  const long long max_candidates = candidate_limit(max_articles);

  PageFrontier frontier(start_url);
  CandidateMap candidates;
  while (frontier.has_queued() && static_cast<long long>(frontier.visited_count()) < max_pages &&
         static_cast<long long>(candidates.size()) < max_candidates) {
    const std::string page_url = frontier.take();
    if (frontier.is_visited(page_url)) continue;
    frontier.mark_visited(page_url);
    if (!in_whitelist(get_domain(page_url), whitelist_domains)) {
      channel_.log("跳过外站页面：" + page_url);
      continue;
    }
    std::string text, error;
    if (!try_fetch(http, page_url, text, error)) {
      channel_.log("页面获取失败：" + safe_unquote(page_url) + " | " + error);
      continue;
    }
    const PageTree page(std::move(text));
    channel_.log("扫描页面：" + safe_unquote(page_url));
    // Relative links resolve against the requested address, even after a redirect.
    const std::vector<PageLink> links = whitelisted_links(page, page_url, whitelist_domains);
    section_pass(links, frontier, max_pages);
    article_pass(links, candidates, max_articles);
  }

  const SourceContext source{school_name, source_type, source_name, start_url, whitelist_domains};
  std::vector<ArticleRecord> records;
  std::unordered_set<std::string> seen_titles;
  long long fetched_detail = 0;
  for (const ArticleCandidate& candidate : candidates.items()) {
    if (static_cast<long long>(records.size()) >= max_articles ||
        fetched_detail >= MAX_DETAIL_FETCH) {
      break;
    }
    ++fetched_detail;
    std::string text, error;
    if (!try_fetch(http, candidate.address, text, error)) {
      channel_.log("文章获取失败：" + safe_unquote(candidate.address) + " | " + error);
      continue;
    }
    const PageTree page(std::move(text));

    // A short title from the page is not replaced by the link text: the page is judged as is.
    std::string title = pick_title(page);
    if (title.empty()) title = candidate.guessed_title;
    if (cp_length(title) < MIN_TITLE_LENGTH) continue;

    // The key is taken before the age test, so an old article still blocks later repeats.
    if (!seen_titles.insert(title_key(title)).second) continue;

    std::string date = find_meta_date(page);
    if (date.empty()) date = candidate.guessed_date;
    if (!date.empty()) {
      const std::optional<LocalDateTime> day_start = parse_ymd_midnight(date);
      if (day_start && *day_start < cutoff) continue;
    }

    const ViewResult view = extract_view_from_soup(page);
    ArticleFindings findings;
    findings.address = candidate.address;
    findings.title = std::move(title);
    findings.date = std::move(date);
    findings.view_count = view.value;
    findings.view_text = view.matched_text;
    if (view.value.empty()) {
      findings.view_words_present =
          // At least as many characters as the window, without joining the whole page text.
          contains_view_keyword(
              cp_prefix(page.text_of(page.document(), " ", VIEW_WORD_WINDOW), VIEW_WORD_WINDOW));
    }
    records.push_back(make_article_record(source, findings));
  }

  if (records.empty()) records.push_back(make_source_placeholder(source));
  channel_.log("完成入口：" + source_type + " | 命中 " + std::to_string(records.size()) + " 条");
  return records;
}

}  // namespace quorvane
