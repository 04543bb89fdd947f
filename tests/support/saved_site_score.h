// Whole school sites saved from the web (tests/data/sites), and how a crawl of one is graded
// against the site's own list of articles: the crawl runs the built quorvane-cli through a
// SavedSiteProxy, and its rows are scored. The site tests and the site benchmark share it.
//
// The window is a site's 30 newest articles (with every other one of the 30th's day); the run's
// --days puts its cut-off on the day before the oldest of them. Per site:
//   rows       the run's records with an address (a placeholder row left out)
//   precision  rows whose address is an article page of the site (its pattern) / rows
//   recall     window articles among the rows / min(window size, 80, the run's default
//              --max-articles)
//   requests   requests the site was asked to answer, and per window article found
// And for several sites together: the means of precision and of recall, and the requests of all
// of them per window article found by all of them.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_runner.h"
#include "saved_site_proxy.h"

namespace quorvane::testing {

using Date = std::chrono::year_month_day;

// The newest articles a window holds, and the most a run takes from one site by default.
inline constexpr int WINDOW_ARTICLES = 30;
inline constexpr int MAX_ARTICLES = 80;

struct SavedSite {
  std::string host;
  std::string school;
  std::string article_pattern;           // a regex searched in an article page's scored path
  std::map<std::string, Date> articles;  // every article page: lower-case path -> its date
  std::filesystem::path folder;          // the site's files under their paths
};

// Where the archive of saved sites was extracted when the build was configured.
std::filesystem::path saved_sites_folder();

// The sites SITES.tsv names, in its order, each with its ARTICLES.tsv. Throws
// std::runtime_error naming the file that cannot be read.
std::vector<SavedSite> read_saved_sites(const std::filesystem::path& root = saved_sites_folder());

// Today's local date.
Date local_today();

struct ArticleWindow {
  Date start;                            // the date of the window's oldest article
  std::map<std::string, Date> articles;  // every article dated on or after `start`
  long long days = 0;    // the run's --days: its cut-off falls the day before `start`
  long long wanted = 0;  // articles that make a full recall
};

ArticleWindow article_window(const SavedSite& site, Date today, int newest = WINDOW_ARTICLES);

// The JSON objects of the lines of `output` that start with "{" (the command's --rows), each
// as its fields by name: strings decoded, null as "", other values as written. Throws
// std::runtime_error quoting a line that is not such an object.
std::vector<std::map<std::string, std::string>> parse_row_lines(const std::string& output);

// A row as it is scored.
struct ScoredRow {
  std::string url;
  std::string title;
  std::string path;  // the address without scheme and host, fragment dropped, in lower case
  bool article = false;
};

struct SiteScore {
  std::string host;
  ArticleWindow window;
  std::vector<ScoredRow> rows;
  std::set<std::string> found;  // window articles among the rows
  long long requests = 0;
  double seconds = 0;
  int exit_code = -1;

  double precision() const;
  double recall() const;
  double requests_per_found() const;
  // Window articles the run missed, newest first (at most `wanted`).
  std::vector<std::string> missed() const;
  // The figures in one line.
  std::string line() const;
  // The rows that are not articles (their titles) and the articles missed, one line each.
  std::string details() const;
};

// Scores the rows that a run over `site` printed.
SiteScore score_rows(const SavedSite& site, const ArticleWindow& window, const std::string& output);

struct RunTotals {
  int sites = 0;
  double mean_precision = 0;
  double mean_recall = 0;
  double requests_per_found = 0;
  std::string line() const;
};

RunTotals run_totals(const std::vector<SiteScore>& scores);

// One crawl of a saved site by the built command.
struct SiteCrawl {
  SiteScore score;
  std::vector<ProxiedRequest> requests;  // everything the proxy was asked, in order
  CommandResult result;
};

// Runs `quorvane-cli run - --days N --out DIR --rows --no-journal` (then `extra_arguments`)
// on the line "<school> http://<host>/", through a proxy that serves the site alone.
SiteCrawl crawl_saved_site(const SavedSite& site,
                           const std::vector<std::string>& extra_arguments = {},
                           Date today = local_today());

}  // namespace quorvane::testing
