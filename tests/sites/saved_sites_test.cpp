// The crawl over five whole school sites saved from the web (tests/data/sites), graded against
// each site's own list of articles as tests/support/saved_site_score.h describes: the built
// command crawls each site through a loopback proxy that serves the saved copy under the site's
// real host name. A guard that the crawl gets no worse: the figures must stay at or above the
// floors below, and every crawl must stay on its site and never call a counting endpoint.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "saved_site_score.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

// The floors, set just under what the crawl reaches today. Raise a value (one line each) when
// the crawl gets better.
struct SiteFloor {
  double precision;
  double recall;
};

struct Floors {
  std::map<std::string, SiteFloor> sites;  // every site of SITES.tsv
  double mean_precision;                   // the sites together
  double mean_recall;
  double max_requests_per_found;
};

const Floors FLOORS = {
    .sites =
        {
            {"www.tztvu.com.cn", {.precision = 0.95, .recall = 0.90}},
            {"www.puchengedu.com", {.precision = 0.95, .recall = 0.83}},
            {"www.wgxy.org.cn", {.precision = 0.95, .recall = 0.80}},
            {"cs.fudan.edu.cn", {.precision = 0.95, .recall = 0.83}},
            {"www.lgedu.net", {.precision = 0.95, .recall = 0.85}},
        },
    .mean_precision = 0.97,
    .mean_recall = 0.85,
    .max_requests_per_found = 2.0,
};

// Endpoints that add a visit to an article's count: a reading tool must never call one, or each
// run would raise the counts it reports. The two site systems whose pages fill in their count
// with a script count through Bodao VSB's addclicktimes.jsp (_addDynClicks) and datainput.jsp
// (the _jsq_ image beacon) and through WebPlus's hidden /_visitcount image; home-made counters of
// school sites mostly take the other names. Their display endpoints (dynclicks.jsp,
// dynclicksbatch.jsp, /_visitcountdisplay) only read a count: the crawl calls them on purpose.
constexpr std::string_view COUNTING_PATHS[] = {"/addclick", "/system/resource/code/datainput.jsp",
                                               "/count.php"};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool counting_endpoint(const std::string& target) {
  const std::string path = lower(target.substr(0, target.find('?')));
  for (std::string_view counting : COUNTING_PATHS) {
    if (path.find(counting) != std::string::npos) return true;
  }
  return path.ends_with("/_visitcount") ||
         (path.find("_visitcount") != std::string::npos &&
          (path.find("write") != std::string::npos || path.find("add") != std::string::npos));
}

// The sites of the extracted archive; none when it cannot be read (ArchiveIsExtracted says why).
const std::vector<SavedSite>& saved_sites() {
  static const std::vector<SavedSite> sites = [] {
    try {
      return read_saved_sites();
    } catch (const std::exception&) {
      return std::vector<SavedSite>{};
    }
  }();
  return sites;
}

std::vector<std::string> site_hosts() {
  std::vector<std::string> hosts;
  for (const SavedSite& site : saved_sites()) hosts.push_back(site.host);
  return hosts;
}

const SavedSite& site_named(const std::string& host) {
  for (const SavedSite& site : saved_sites()) {
    if (site.host == host) return site;
  }
  throw std::runtime_error("no saved site " + host);
}

// The default crawl of a site, made once per program and shared by the tests that need it.
const SiteCrawl& default_crawl(const SavedSite& site) {
  static std::mutex mutex;
  static std::map<std::string, SiteCrawl> crawls;
  std::lock_guard lock(mutex);
  auto crawl = crawls.find(site.host);
  if (crawl == crawls.end()) crawl = crawls.emplace(site.host, crawl_saved_site(site)).first;
  return crawl->second;
}

// Every request went to the site's own host, and none to a counting endpoint.
void expect_polite(const SavedSite& site, const SiteCrawl& crawl) {
  std::string elsewhere, counting;
  for (const ProxiedRequest& request : crawl.requests) {
    const std::string text = request.method + " " + request.host + " " + request.target + "\n";
    if (request.host != lower(site.host)) elsewhere += "  " + text;
    if (counting_endpoint(request.target)) counting += "  " + text;
  }
  EXPECT_TRUE(elsewhere.empty()) << "requests that left " << site.host << ":\n" << elsewhere;
  EXPECT_TRUE(counting.empty()) << "requests to counting endpoints:\n" << counting;
}

TEST(SavedSitesTest, ArchiveIsExtracted) {
  std::vector<SavedSite> sites;
  try {
    sites = read_saved_sites();
  } catch (const std::exception& error) {
    FAIL() << error.what() << " (configure the build again to extract the archive)";
  }
  ASSERT_EQ(sites.size(), FLOORS.sites.size());
  for (const SavedSite& site : sites) {
    EXPECT_TRUE(std::filesystem::is_directory(site.folder)) << site.host;
    EXPECT_TRUE(FLOORS.sites.contains(site.host)) << "no floors for " << site.host;
    EXPECT_GE(site.articles.size(), static_cast<size_t>(WINDOW_ARTICLES)) << site.host;
  }
}

TEST(SavedSitesTest, CountingEndpointsAreToldFromDisplayCalls) {
  EXPECT_TRUE(counting_endpoint(
      "/system/resource/code/news/click/addclicktimes.jsp?wbnewsid=1&owner=2&type=wbnews"));
  EXPECT_TRUE(counting_endpoint("/system/resource/code/datainput.jsp?owner=2&e=1"));
  EXPECT_TRUE(counting_endpoint("/_visitcount?siteId=3&type=3&articleId=4"));
  EXPECT_TRUE(counting_endpoint("/plus/count.php?aid=5"));
  EXPECT_FALSE(counting_endpoint(
      "/system/resource/code/news/click/dynclicks.jsp?clickid=1&owner=2&clicktype=wbnews"));
  EXPECT_FALSE(counting_endpoint("/system/resource/code/news/click/dynclicksbatch.jsp?clickids=1"));
  EXPECT_FALSE(counting_endpoint("/_visitcountdisplay?siteId=3&type=3&articleId=4"));
  EXPECT_FALSE(counting_endpoint("/info/1028/17786.htm"));
}

// The proxy answers as the saved site would: by host name, whatever the case of the path, with
// .htm and .html taken for each other and a folder's index page for the folder.
TEST(SavedSiteProxyTest, ServesASavedFolderByHostName) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder / "info/1028");
  std::filesystem::create_directories(folder / "xwzx");
  std::ofstream(folder / "index.html") << "home";
  std::ofstream(folder / "info/1028/17786.htm") << "article";
  std::ofstream(folder / "xwzx/index.htm") << "section";
  std::ofstream(folder / "info/empty.html") << "";
  std::ofstream(folder / "logo.png") << "png";
  SavedSiteProxy proxy;
  proxy.add_site("www.school.edu.cn", folder.path());
  proxy.start();
  httplib::Client client("www.school.edu.cn", 80);
  client.set_proxy("127.0.0.1", proxy.port());
  client.set_keep_alive(true);

  const auto body = [&](const std::string& target) {
    const httplib::Result result = client.Get(target);
    return result ? std::to_string(result->status) + " " + result->body : std::string("no reply");
  };
  EXPECT_EQ(body("/"), "200 home");
  EXPECT_EQ(body("/INFO/1028/17786.html?x=1"), "200 article");
  EXPECT_EQ(body("/info/1028/%31%37786.htm"), "200 article");
  EXPECT_EQ(body("/xwzx/"), "200 section");
  EXPECT_EQ(body("/xwzx"), "200 section");
  EXPECT_EQ(body("/info/empty.htm"), "200 ");
  EXPECT_EQ(body("/info/1028/1.htm"), "404 not found");
  const httplib::Result page = client.Get("/info/1028/17786.htm");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html");
  const httplib::Result image = client.Get("/logo.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->get_header_value("Content-Type"), "application/octet-stream");

  httplib::Client elsewhere("www.other.edu.cn", 80);
  elsewhere.set_proxy("127.0.0.1", proxy.port());
  const httplib::Result unknown = elsewhere.Get("/");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 502);

  const std::vector<std::string> targets = proxy.site_requests("www.school.edu.cn");
  ASSERT_EQ(targets.size(), 9u);
  EXPECT_EQ(targets[1], "/INFO/1028/17786.html?x=1");
  const std::vector<ProxiedRequest> all = proxy.requests();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all.back().host, "www.other.edu.cn");
}

TEST(SavedSitesTest, WindowAndRowsAreScoredAsTheSiteListsThem) {
  SavedSite site{"www.school.edu.cn", "某学校", R"(^info/\d+/\d+\.html?$)", {}, {}};
  using std::chrono::day, std::chrono::month, std::chrono::year;
  site.articles = {{"info/1/1.htm", Date{year(2024), month(5), day(10)}},
                   {"info/1/2.htm", Date{year(2024), month(5), day(9)}},
                   {"info/1/3.htm", Date{year(2024), month(5), day(9)}},
                   {"info/1/4.htm", Date{year(2024), month(5), day(1)}}};
  const ArticleWindow window =
      article_window(site, Date{year(2024), month(6), day(1)}, /*newest=*/2);
  EXPECT_EQ(window.start, (Date{year(2024), month(5), day(9)}));
  EXPECT_EQ(window.articles.size(), 3u);  // the second newest day's articles all belong
  EXPECT_EQ(window.days, 24);             // the cut-off falls on 8 May
  EXPECT_EQ(window.wanted, 3);

  const std::string output =
      "{\"article_title\":\"\\u901a\\u77e5 \\\"A\\\"\",\"article_url\":"
      "\"http://www.school.edu.cn/INFO/1/1.htm#top\",\"is_new\":null,\"views_delta\":3}\n"
      "not a row\n"
      "{\"article_title\":\"学校概况\",\"article_url\":\"http://www.school.edu.cn/xxgk.htm\"}\n"
      "{\"article_title\":\"\",\"article_url\":\"\"}\n";
  SiteScore score = score_rows(site, window, output);
  score.requests = 6;
  ASSERT_EQ(score.rows.size(), 2u);
  EXPECT_EQ(score.rows[0].title, "通知 \"A\"");
  EXPECT_EQ(score.rows[0].path, "info/1/1.htm");
  EXPECT_TRUE(score.rows[0].article);
  EXPECT_FALSE(score.rows[1].article);
  EXPECT_DOUBLE_EQ(score.precision(), 0.5);
  EXPECT_DOUBLE_EQ(score.recall(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(score.requests_per_found(), 6);
  EXPECT_EQ(score.missed(), (std::vector<std::string>{"info/1/2.htm", "info/1/3.htm"}));
  EXPECT_THROW(parse_row_lines("{\"article_url\":\"x\""), std::runtime_error);
}

class SavedSiteTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SavedSiteTest, CrawlMeetsItsFloors) {
  const SavedSite& site = site_named(GetParam());
  const auto floor = FLOORS.sites.find(site.host);
  ASSERT_NE(floor, FLOORS.sites.end()) << "no floors for " << site.host << ": add them to FLOORS";
  const SiteCrawl& crawl = default_crawl(site);
  const SiteScore& score = crawl.score;
  std::cout << score.line() << std::endl;
  EXPECT_EQ(crawl.result.exit_code, 0) << crawl.result.err;
  EXPECT_GE(score.precision(), floor->second.precision);
  EXPECT_GE(score.recall(), floor->second.recall);
  expect_polite(site, crawl);
  if (HasFailure()) std::cout << score.details() << std::flush;
}

// The fixed page rules keep the old crawl on purpose: it is held to no floor, only to finish
// with rows and to stay as polite.
// The lines of a text that begin with `prefix`, or all of them; a log line's time of day left out.
std::vector<std::string> lines_of(const std::string& text, bool rows_only) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (rows_only && !line.starts_with("{")) continue;
    if (!rows_only && line.size() > 11 && line[0] == '[' && line[9] == ']') line.erase(0, 11);
    out.push_back(line);
  }
  return out;
}

std::string golden(const std::string& name) {
  std::ifstream in(std::filesystem::path(QUORVANE_TEST_DATA) / "sites" / "exact-rules" / name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixed rules' crawl stays what it was: the same rows and the same log, line for line, as
// the fixed rules gave before the default crawl was rewritten (tests/data/sites/exact-rules).
TEST_P(SavedSiteTest, ExactRulesCrawlFinishesOnItsHost) {
  const SavedSite& site = site_named(GetParam());
  const SiteCrawl crawl = crawl_saved_site(site, {"--exact-rules"});
  std::cout << crawl.score.line() << "  (--exact-rules)" << std::endl;
  EXPECT_EQ(crawl.result.exit_code, 0) << crawl.result.err;
  EXPECT_FALSE(crawl.score.rows.empty()) << crawl.result.err;
  expect_polite(site, crawl);
  const std::string rows = golden(site.host + ".rows.jsonl");
  const std::string log = golden(site.host + ".log");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(lines_of(crawl.result.out, true), lines_of(rows, true));
  EXPECT_EQ(lines_of(crawl.result.err, false), lines_of(log, false));
}

// A test's name from its site's host: "www_tztvu_com_cn".
std::string host_name(const ::testing::TestParamInfo<std::string>& param) {
  std::string name = param.param;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SavedSites, SavedSiteTest, ::testing::ValuesIn(site_hosts()), host_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SavedSiteTest);

// The sites together (their crawls shared with the tests above when they run in one program).
TEST(SavedSitesTest, CrawlMeetsTheRunFloors) {
  ASSERT_FALSE(saved_sites().empty());
  std::vector<SiteScore> scores;
  for (const SavedSite& site : saved_sites()) scores.push_back(default_crawl(site).score);
  const RunTotals totals = run_totals(scores);
  for (const SiteScore& score : scores) std::cout << score.line() << "\n";
  std::cout << totals.line() << std::endl;
  EXPECT_GE(totals.mean_precision, FLOORS.mean_precision);
  EXPECT_GE(totals.mean_recall, FLOORS.mean_recall);
  EXPECT_LE(totals.requests_per_found, FLOORS.max_requests_per_found);
  if (HasFailure()) {
    for (const SiteScore& score : scores) std::cout << score.host << "\n" << score.details();
    std::cout << std::flush;
  }
}

}  // namespace
}  // namespace quorvane::testing
