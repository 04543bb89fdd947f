// The crawl over the five whole school sites saved from the web (tests/data/sites), each crawled
// twice by the built command through the loopback proxy: the default crawl and the fixed page
// rules (--exact-rules). Prints per site and crawl the requests sent, the window articles found,
// the requests per found article, precision, recall and wall seconds, then each crawl's totals
// (tests/support/saved_site_score.h defines the figures). A plain program, not a Google
// Benchmark one: each figure comes from one whole run of the command.
//
// Usage: bench_sites [HOST...]   (the sites of SITES.tsv, or only those named)
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "saved_site_score.h"

namespace {

using namespace quorvane::testing;

struct Crawl {
  const char* name;
  std::vector<std::string> arguments;
};

void print_row(const std::string& host, const char* crawl, const SiteScore& score) {
  std::printf("%-22s %-8s %8lld %6zu %10.1f %9.1f%% %7.1f%% %7.1f", host.c_str(), crawl,
              score.requests, score.found.size(), score.requests_per_found(),
              100 * score.precision(), 100 * score.recall(), score.seconds);
  if (score.exit_code != 0) std::printf("  exit %d", score.exit_code);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::set<std::string> only(argv + 1, argv + argc);
  std::vector<SavedSite> sites;
  try {
    for (SavedSite& site : read_saved_sites()) {
      if (only.empty() || only.contains(site.host)) sites.push_back(std::move(site));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_sites: %s (configure the build to extract the saved sites)\n",
                 error.what());
    return 1;
  }
  if (sites.empty()) {
    std::fprintf(stderr, "bench_sites: no such saved site\n");
    return 1;
  }

  const Crawl crawls[] = {{"default", {}}, {"exact", {"--exact-rules"}}};
  std::vector<SiteScore> scores[std::size(crawls)];
  std::printf("%-22s %-8s %8s %6s %10s %10s %8s %7s\n", "site", "crawl", "requests", "found",
              "req/found", "precision", "recall", "wall s");
  for (const SavedSite& site : sites) {
    for (size_t i = 0; i < std::size(crawls); ++i) {
      const SiteCrawl crawl = crawl_saved_site(site, crawls[i].arguments);
      print_row(site.host, crawls[i].name, crawl.score);
      std::fflush(stdout);
      scores[i].push_back(crawl.score);
    }
  }
  std::printf("\n");
  for (size_t i = 0; i < std::size(crawls); ++i) {
    double seconds = 0;
    for (const SiteScore& score : scores[i]) seconds += score.seconds;
    std::printf("%-8s %s  wall %.1fs\n", crawls[i].name, run_totals(scores[i]).line().c_str(),
                seconds);
  }
  return 0;
}
