/*
 * Turns the `a` elements of a parsed page into absolute, whitelisted links and feeds them to a
 * queue of pages still to fetch and to a list of article candidates. whitelisted_links resolves
 * each href once, and section_pass and article_pass read the same PageLink vector. Each link keeps
 * a node of the page's tree, so the tree must outlive article_pass, which reads the text of the
 * link's parent. PageFrontier and CandidateMap come in by reference, and the limits count what
 * they already held.
 */
#include "engine/page/page_links.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/link_rules.h"
#include "engine/page/uri_reference.h"

namespace quorvane {

namespace {

// What browsers do with an href before resolving it: C0 controls and spaces at the ends go, and
// tabs and line breaks inside go (markup often wraps long addresses).
std::string clean_reference(std::string_view reference) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xE4 would be negative there,
  // count as <= 0x20 and be trimmed away.
  auto is_edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!reference.empty() && is_edge(reference.front())) reference.remove_prefix(1);
  while (!reference.empty() && is_edge(reference.back())) reference.remove_suffix(1);
  std::string out;
  out.reserve(reference.size());
  for (char c : reference) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// Base path "/news/list.html" and "a.html" give "/news/a.html": what follows the base's last slash
// is replaced. Dot segments survive here; the caller removes them from the result.
std::string merge_paths(const UriParts& base, const std::string& reference_path) {
  if (base.authority && base.path.empty()) return "/" + reference_path;
  size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return reference_path;
  return base.path.substr(0, slash + 1) + reference_path;
}

// Context of a link: the cleaned text of its parent, cut to 120 code points. Only a bounded
// prefix of the parent's text is read (121 visible code points fix the first 120 cleaned ones),
// and siblings share one reading, so a page of many sibling links stays linear.
class ContextReader {
 public:
  // The returned reference stays good while later parents are added, since unordered_map does not
  // move its elements on a rehash.
  const std::string& context_of(const PageNode& link) {
    PageNode parent = link.parent();
    auto found = cache_.find(parent.raw());
    if (found != cache_.end()) return found->second;
    std::string context =
        cp_prefix(clean_text(parent.text_prefix(" ", CONTEXT_LENGTH + 1)), CONTEXT_LENGTH);
    return cache_.emplace(parent.raw(), std::move(context)).first->second;
  }

 private:
  static constexpr size_t CONTEXT_LENGTH = 120;
  std::unordered_map<const GumboInternalNode*, std::string> cache_;
};

}  // namespace

std::string resolve_reference(std::string_view base, std::string_view reference) {
  const std::string ref = clean_reference(reference);
  if (ref.empty()) return std::string(base);
  if (ref == "#") return std::string(base.substr(0, base.find('#')));
  UriParts r = split_uri(ref);
  if (r.scheme) return ref;
  const UriParts b = split_uri(base);
  UriParts t;
  t.scheme = b.scheme;
  t.fragment = r.fragment;
  if (r.authority) {
    t.authority = r.authority;
    t.path = remove_dot_segments(r.path);
    t.query = r.query;
  } else {
    t.authority = b.authority;
    if (r.path.empty()) {
      t.path = b.path;
      // Against "/list?p=1", "?p=2" gives "/list?p=2", while "#top" brings no query and keeps
      // "?p=1".
      t.query = r.query ? r.query : b.query;
    } else {
      t.path = remove_dot_segments(r.path.starts_with("/") ? r.path : merge_paths(b, r.path));
      t.query = r.query;
    }
  }
  return compose_uri(t);
}

bool in_whitelist(std::string_view host, const std::vector<std::string>& whitelist_domains) {
  if (host.empty()) return false;
  return std::any_of(whitelist_domains.begin(), whitelist_domains.end(),
                     [&](const std::string& entry) { return is_subdomain_or_same(host, entry); });
}

std::vector<PageLink> whitelisted_links(const PageTree& page, const std::string& page_address,
                                        const std::vector<std::string>& whitelist_domains) {
  std::vector<PageLink> out;
  for (const PageNode& element : page.links()) {
    std::string address = resolve_reference(page_address, element.attribute("href"));
    std::string host = get_domain(address);
    if (!in_whitelist(host, whitelist_domains)) continue;
    out.push_back({clean_text(element.text(" ")), std::move(address), std::move(host), element});
  }
  return out;
}

PageFrontier::PageFrontier(std::string start_url) {
  queued_set_.insert(start_url);
  queue_.push_back(std::move(start_url));
}

std::string PageFrontier::take() {
  std::string front = std::move(queue_.front());
  queue_.pop_front();
  // From here until mark_visited the address is in neither set, and enqueue would accept it again.
  // Marking it before section_pass keeps a page that links to itself from being queued twice.
  queued_set_.erase(front);
  return front;
}

bool PageFrontier::is_visited(const std::string& address) const {
  return visited_.contains(address);
}

void PageFrontier::mark_visited(const std::string& address) {
  visited_.insert(address);
}

bool PageFrontier::enqueue(const std::string& address) {
  if (visited_.contains(address) || queued_set_.contains(address)) return false;
  queued_set_.insert(address);
  queue_.push_back(address);
  return true;
}

void section_pass(const std::vector<PageLink>& links, PageFrontier& frontier, long long max_pages) {
  for (const PageLink& link : links) {
    // Signed comparison, so a zero or negative max_pages stops at the first link. With max_pages
    // 10, 7 visited and 2 queued, one new address still goes in and the next link ends the pass.
    if (static_cast<long long>(frontier.visited_count() + frontier.queued_count()) >= max_pages) {
      return;
    }
    if (!link.text.empty() && names_section(link.text)) frontier.enqueue(link.address);
  }
}

void CandidateMap::store(const std::string& address, std::string guessed_title,
                         std::string guessed_date) {
  auto found = index_.find(address);
  if (found != index_.end()) {
    items_[found->second].guessed_title = std::move(guessed_title);
    items_[found->second].guessed_date = std::move(guessed_date);
    return;
  }
  // The size before the push is the position the new item gets; items are never removed or
  // reordered, so stored positions stay right.
  index_.emplace(address, items_.size());
  items_.push_back({address, std::move(guessed_title), std::move(guessed_date)});
}

long long candidate_limit(long long max_articles) {
  constexpr long long most = std::numeric_limits<long long>::max();
  constexpr long long least = std::numeric_limits<long long>::min();
  // Signed overflow is undefined, hence the test before doubling. The largest value still doubled
  // is most / 2, which gives most - 1.
  if (max_articles > most / 2) return most;
  if (max_articles < least / 2) return least;
  return 2 * max_articles;
}

void article_pass(const std::vector<PageLink>& links, CandidateMap& candidates,
                  long long max_articles) {
  const long long limit = candidate_limit(max_articles);
  // Made anew for each call because its keys are node addresses, which another page's tree may
  // reuse.
  ContextReader contexts;
  for (const PageLink& link : links) {
    if (!is_probably_article_link(link.address, link.text)) continue;
    std::string date = extract_date(contexts.context_of(link.element));
    if (date.empty()) date = extract_date(link.text);
    if (date.empty()) date = extract_date(link.address);
    candidates.store(link.address, link.text, std::move(date));
    // Tested after the store, so a call with a full map still stores its first article link. A
    // repeated address only updates its entry and brings the limit no nearer.
    if (static_cast<long long>(candidates.size()) >= limit) return;
  }
}

}  // namespace quorvane
