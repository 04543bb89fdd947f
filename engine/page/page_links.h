// The two per-page link passes of a crawl, and reference resolution against a page address.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/page/page_tree.h"

namespace quorvane {

// RFC 3986 section 5.2 resolution, kept exact: an absolute reference stays as written, an empty
// reference gives the base unchanged, "#" alone gives the base without its fragment, other
// fragments stay. Whitespace at the ends of the reference is trimmed, and tabs and line breaks
// inside it are dropped, as browsers do.
std::string resolve_reference(std::string_view base, std::string_view reference);

// True when the host equals or is a sub-domain of a whitelist entry.
bool in_whitelist(std::string_view host, const std::vector<std::string>& whitelist_domains);

// One link of a page as both passes see it.
struct PageLink {
  std::string text;     // clean_text of the element's text with separator " "
  std::string address;  // href resolved against the page address
  std::string host;     // get_domain(address)
  PageNode element;
};

// The page's `a` elements with href, resolved; links without a host or outside the whitelist
// are left out.
std::vector<PageLink> whitelisted_links(const PageTree& page, const std::string& page_address,
                                        const std::vector<std::string>& whitelist_domains);

// The crawl's page queue (first in, first out) and its set of visited addresses. Addresses
// compare as exact texts.
class PageFrontier {
 public:
  explicit PageFrontier(std::string start_url);
  bool has_queued() const { return !queue_.empty(); }
  std::string take();  // the front address; has_queued() must hold
  bool is_visited(const std::string& address) const;
  void mark_visited(const std::string& address);
  // Appends unless the address is already visited or queued; true when appended.
  bool enqueue(const std::string& address);
  size_t visited_count() const { return visited_.size(); }
  size_t queued_count() const { return queue_.size(); }

 private:
  std::deque<std::string> queue_;
  std::unordered_set<std::string> queued_set_;
  std::unordered_set<std::string> visited_;
};

// Section pass over one page's links: stops when visited + queued reaches max_pages; queues
// links whose non-empty text names a section.
void section_pass(const std::vector<PageLink>& links, PageFrontier& frontier, long long max_pages);

// An article candidate: guessed title and date.
struct ArticleCandidate {
  std::string address;
  std::string guessed_title;
  std::string guessed_date;
};

// Article candidates in first-insertion order; storing a present address keeps its place and
// takes the new title and date.
class CandidateMap {
 public:
  void store(const std::string& address, std::string guessed_title, std::string guessed_date);
  size_t size() const { return items_.size(); }
  const std::vector<ArticleCandidate>& items() const { return items_; }

 private:
  std::vector<ArticleCandidate> items_;
  std::unordered_map<std::string, size_t> index_;
};

// How many candidates a source collects: 2 x max_articles, saturated, so that a huge typed
// maximum never wraps around to a negative bound.
long long candidate_limit(long long max_articles);

// Article pass over one page's links: stores every link that passes is_probably_article_link,
// with its guessed date (from the parent's text, the link text, then the address), and ends the
// pass once the map holds candidate_limit(max_articles) entries or more.
void article_pass(const std::vector<PageLink>& links, CandidateMap& candidates,
                  long long max_articles);

}  // namespace quorvane
