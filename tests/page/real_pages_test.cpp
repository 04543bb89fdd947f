// Real pages from school, news and search sites. Expected values are what the rules yield; the
// fixture table says, row by row, where that differs from a human reading of the page and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/fetch/body_decoder.h"
#include "engine/page/extraction.h"
#include "engine/page/link_rules.h"
#include "engine/page/page_links.h"
#include "page_test_support.h"

namespace quorvane {
namespace {

using testing_support::read_page_fixture;

// Fields stay text so they compare directly with what the extraction returns. Their order is the
// column order of the table, because expected_articles() fills them by position.
struct ExpectedArticle {
  std::string file;
  std::string title;
  std::string date;
  std::string view_count;
  std::string view_text;
  // Used only in the failure trace; no assertion reads it.
  std::string difference;
};

// An empty cell between two tabs is kept, and an empty line gives no cells at all.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  // getline reports no cell after a final tab: "a\tb\t" yields "a" and "b", and this adds the
  // empty third one.
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// Runs once to generate the parameterised tests and again when the row count is checked, so both
// see the same table. A blank line in the table would count as a row.
std::vector<ExpectedArticle> expected_articles() {
  std::istringstream in(read_page_fixture("real/expected_articles.tsv"));
  std::vector<ExpectedArticle> out;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells = split_tabs(line);
    // Pads a row that ends early with empty strings, so a row of five cells gets an empty
    // difference and cells[5] always exists.
    cells.resize(6);
    out.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
  }
  return out;
}

// The page as the crawler would see it: bytes decoded like a body without a declared charset.
std::string decoded(const std::string& relative) {
  return decode_body(read_page_fixture(relative), "").text;
}

class RealArticle : public ::testing::TestWithParam<ExpectedArticle> {};

// The checks are EXPECT, so a wrong title does not hide a wrong date or view count of the same
// page.
TEST_P(RealArticle, YieldsWhatTheRulesSay) {
  const ExpectedArticle& want = GetParam();
  PageTree page(decoded("real/articles/" + want.file));
  SCOPED_TRACE(want.file + (want.difference.empty() ? "" : " (" + want.difference + ")"));
  EXPECT_EQ(pick_title(page), want.title);
  EXPECT_EQ(find_meta_date(page), want.date);
  ViewResult view = extract_view_from_soup(page);
  EXPECT_EQ(view.value, want.view_count);
  EXPECT_EQ(view.matched_text, want.view_text);
}

// Test names may hold only letters, digits and underscores, so "a-b.html" becomes "a_b_html". They
// must also be unique, so two file names may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Fixtures, RealArticle, ::testing::ValuesIn(expected_articles()),
                         [](const auto& param_info) {
                           std::string name = param_info.param.file;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

// Compares counts, so a fixture added without a row fails here, as does a row whose file was
// removed. Subfolders are not searched.
TEST(RealArticles, TheTableCoversEveryArticleFixture) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVANE_TEST_DATA) +
                                                               "/page/real/articles")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(expected_articles().size(), files);
}

// The per-page passes over a list page, as a crawl starting there would run them.
struct ListPass {
  // In the order the frontier hands them out, without the start page.
  std::vector<std::string> queued;
  CandidateMap candidates;
};

// Only section_pass gets the frontier, so the queue comes from it alone, while article_pass fills
// the candidates from the same links.
ListPass run_passes(const std::string& file, const std::string& address) {
  PageTree page(decoded("real/lists/" + file));
  const std::vector<std::string> whitelist = {get_domain(address)};
  const auto links = whitelisted_links(page, address, whitelist);
  PageFrontier frontier(address);
  // The start page is taken out and marked first; otherwise it would show up in the drained queue,
  // or return through a menu link to itself.
  frontier.mark_visited(frontier.take());
  ListPass pass;
  section_pass(links, frontier, DEFAULT_MAX_PAGES);
  article_pass(links, pass.candidates, DEFAULT_MAX_ARTICLES);
  while (frontier.has_queued()) pass.queued.push_back(frontier.take());
  return pass;
}

// Compares whole strings, so the address must be spelled exactly as the link resolves.
bool has_candidate(const CandidateMap& map, const std::string& address) {
  return std::any_of(map.items().begin(), map.items().end(),
                     [&](const ArticleCandidate& c) { return c.address == address; });
}

TEST(RealLists, EveryListPageKeepsTheLimitsAndTheWhitelist) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUORVANE_TEST_DATA) + "/page/real/lists")) {
    const std::string file = entry.path().filename().string();
    // The host is the start of the file name, up to the first '-'.
    const std::string host = file.substr(0, file.find('-'));
    const std::string address = "https://" + host + "/";
    SCOPED_TRACE(file);
    ListPass pass = run_passes(file, address);
    // The added one is the start page, which uses up part of the page limit.
    EXPECT_LE(pass.queued.size() + 1, static_cast<size_t>(DEFAULT_MAX_PAGES));
    EXPECT_LE(pass.candidates.size(), static_cast<size_t>(2 * DEFAULT_MAX_ARTICLES));
    // Without this, a page giving no candidates would pass the candidate loop below unchecked.
    EXPECT_FALSE(pass.candidates.items().empty());
    for (const std::string& queued : pass.queued) {
      EXPECT_TRUE(in_whitelist(get_domain(queued), {host})) << queued;
      EXPECT_NE(queued, address);
    }
    for (const ArticleCandidate& c : pass.candidates.items()) {
      EXPECT_TRUE(in_whitelist(get_domain(c.address), {host})) << c.address;
      EXPECT_TRUE(is_probably_article_link(c.address, c.guessed_title)) << c.address;
    }
  }
}

TEST(RealLists, NewsListOfAWebPlusSite) {
  ListPass pass =
      run_passes("itsc.nju.edu.cn-xxhdt-list.html", "https://itsc.nju.edu.cn/xxhdt/list.htm");
  EXPECT_TRUE(
      has_candidate(pass.candidates, "https://itsc.nju.edu.cn/28/e4/c21558a534756/page.htm"));
}

TEST(RealLists, ExamListQueuesSectionsAndArticleLinksNamingThem) {
  ListPass pass =
      run_passes("jwc.hdu.edu.cn-ksgl-list.html", "https://jwc.hdu.edu.cn/ksgl/list.htm");
  // The page has enough sections to fill the queue to its limit, less the start page. ASSERT,
  // because front() needs a non-empty queue.
  ASSERT_EQ(pass.queued.size(), static_cast<size_t>(DEFAULT_MAX_PAGES - 1));
  EXPECT_EQ(pass.queued.front(), "https://jwc.hdu.edu.cn/13022/list.htm");  // 通知公告
  EXPECT_TRUE(
      has_candidate(pass.candidates, "https://jwc.hdu.edu.cn/2026/0313/c13475a290241/page.htm"));
  // The page's own address is a candidate (its menu links to it) but never queued again.
  EXPECT_TRUE(has_candidate(pass.candidates, "https://jwc.hdu.edu.cn/ksgl/list.htm"));
}

TEST(RealSearch, EveryResultPageParsesAndNamesItsResults) {
  PageTree page(decoded("real/search/www.bing.com-car-tires.html"));
  EXPECT_EQ(page.select("li.b_algo").size(), 10u);
  for (const PageNode& link : page.select("li.b_algo h2 a, h2 a")) {
    EXPECT_FALSE(link.attribute("href").empty());
  }
}

}  // namespace
}  // namespace quorvane
