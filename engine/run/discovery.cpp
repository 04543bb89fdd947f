// Official-site discovery for a school given by name alone: two web searches, the result links'
// hosts that look like the school's site, ranked by domain score, at most three.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "engine/core/text_helpers.h"
#include "engine/page/link_rules.h"
#include "engine/page/page_tree.h"
#include "engine/run/collection_engine.h"
#include "engine/run/search_query.h"

namespace quorvane {

namespace {

// Result links are the `a` elements inside an `h2`; the first selector is the answer's own
// result block, which the second one covers too.
constexpr std::string_view RESULT_LINK_SELECTORS = "li.b_algo h2 a, h2 a";
constexpr size_t MAX_DISCOVERED_SITES = 3;
constexpr std::string_view FALLBACK_SOURCE_NAME = "官网";

struct SiteCandidate {
  SourceDefinition definition;
  int score = 0;
};

// The host a result link stands for, or "" when the link is not a possible school site.
std::string qualifying_host(const PageNode& link, const std::string& school_name) {
  const std::string address = normalize_url(link.attribute("href"));
  if (address.empty()) return {};
  std::string host = get_domain(address);
  if (host.empty() || is_excluded_domain(host) || host.ends_with(".gov.cn")) return {};
  if (!is_likely_school_domain(host, school_name)) return {};
  return host;
}

}  // namespace

std::vector<SourceDefinition> CollectionEngine::discover_school_sites(
    const std::string& school_name) {
  const std::array<std::string, 2> queries = {school_name + " 官网", school_name + " 学校官网"};
  std::vector<SiteCandidate> candidates;  // in first-insertion order
  std::unordered_set<std::string> known_hosts;

  for (const std::string& query : queries) {
    if (stop_requested()) break;
    observer_->notify(SearchStarted{query});
    std::string answer;
    try {
      answer = http_.get(search_request_address(search_base_, query));
    } catch (const std::exception& failure) {
      observer_->notify(SearchFailed{query, failure.what()});
      continue;
    }
    const PageTree page(std::move(answer));
    for (const PageNode& link : page.select(RESULT_LINK_SELECTORS)) {
      const std::string host = qualifying_host(link, school_name);
      // The first link to a host fixes its entry, name included; the score depends on the
      // host alone, so a later link could never outrank it.
      if (host.empty() || known_hosts.contains(host)) continue;
      const int score = score_domain(host, school_name);
      std::string name = clean_text(link.text(" "));
      if (name.empty()) name = std::string(FALLBACK_SOURCE_NAME);
      known_hosts.insert(host);
      candidates.push_back(
          {{std::string(SOURCE_TYPE_OFFICIAL), std::move(name), "https://" + host + "/", {host}},
           score});
    }
  }

  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const SiteCandidate& a, const SiteCandidate& b) { return a.score > b.score; });
  std::vector<SourceDefinition> sites;
  for (size_t i = 0; i < candidates.size() && i < MAX_DISCOVERED_SITES; ++i) {
    sites.push_back(std::move(candidates[i].definition));
  }
  return sites;
}

}  // namespace quorvane
