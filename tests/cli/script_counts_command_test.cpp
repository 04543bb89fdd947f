// The command's side of script-filled counts: `run` makes the display call by default and not
// with --no-script-counts, with several sources at once too; a resumed run asks nothing for a
// source its journal holds as finished and journals the counts it reads; `inspect` shows the call
// it would make and makes it with --fetch-counts, for a URL only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "command_runner.h"
#include "count_site.h"
#include "journal/journal.h"
#include "loopback_server.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string HOST = "www.delta.edu.cn";
const std::string ARTICLE_PATH = "/info/1002/12069.htm";
const std::string TITLE = "关于做好本学期期末考试工作的通知";
// A fixed date would in time fall behind an ordinary cut-off, so the runs here look back 40000
// days, about 109 years.
const std::string DATE = "2026-12-01";

// The markup goes in raw right after the label 阅读次数：, so it can be plain digits, a script, a span
// or nothing; an empty string leaves the label with no count behind it.
std::string article_page(const std::string& count_markup, const std::string& title = TITLE) {
  return "<html><head><title>" + title + "</title></head><body><h1>" + title +
         "</h1><div class=\"info\">发布时间：" + DATE + " 阅读次数：" + count_markup +
         "</div><p>各学院：现将期末考试安排通知如下。</p></body></html>";
}

// A school's list of articles, each published on DATE, as the list shows beside it.
std::string list_of(const std::vector<std::pair<std::string, std::string>>& links) {
  // Paths are root-relative, so one list works on whichever host serves it. Nothing is escaped:
  // paths and titles must hold no markup characters.
  std::string items;
  for (const auto& [path, title] : links) {
    items += "<li><a href=\"" + path + "\">" + title + "</a><span>" + DATE + "</span></li>";
  }
  return "<html><body><ul>" + items + "</ul></body></html>";
}

// The view count of each row printed by --rows, by article address.
std::map<std::string, std::string> printed_counts(const std::string& out) {
  // A row with an empty count is kept as "", since the pattern accepts zero characters, while a
  // line lacking either field is skipped. If an address is printed twice, the later row wins.
  std::map<std::string, std::string> counts;
  // The address must come before the count on the same line, and a value ends at its first double
  // quote.
  const std::regex row(R"re("article_url":"([^"]*)".*"view_count":"([^"]*)")re");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_search(line, found, row)) counts[found[1]] = found[2];
  }
  return counts;
}

// One loopback server plays all the schools, told apart by host name, and the count endpoints
// installed on it tally the calls they receive. SetUp prepares one school with two articles, one
// filled by script and one with its count in the page; tests add further hosts to the running
// server. The tallies grow over a whole test, so a check after a second command covers the first
// one too.
class ScriptCountsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoints.install(server);
    // Counts are stored by host and article id, so the one article needs an entry for both names
    // it is reached by.
    endpoints.set_count(HOST, "12069", "4321");
    endpoints.set_count("127.0.0.1", "12069", "4321");
    // The page itself never contains 4321; a row with that number must have got it from the
    // display call.
    const std::string page =
        article_page("<script>_showDynClicks(\"wbnews\", 1678356194, 12069)</script>");
    // Beside it in the list, an article whose page writes its count itself.
    const std::string shown_path = "/info/1002/12068.htm";
    const std::string shown_title = "关于本学期期末考试考场安排的通知";
    for (const std::string& host : {HOST, std::string("127.0.0.1")}) {
      server.add(host, ARTICLE_PATH, FixturePage(200, page));
      server.add(host, shown_path, FixturePage(200, article_page("37", shown_title)));
      server.add(host, "/",
                 FixturePage(200, list_of({{ARTICLE_PATH, TITLE}, {shown_path, shown_title}})));
    }
    // The port is known only from here on, and the output folder and all the address helpers
    // depend on it.
    port = server.start();
    // The server's port tells this test process's folder apart from another's.
    out_dir = fs::path(::testing::TempDir()) / ("quorvane_script_counts_" + std::to_string(port));
  }
  // Besides cleaning up, this adds a check to each test of the fixture: no request that would
  // raise a site's count was made. Removing a folder that was never created is not an error.
  void TearDown() override {
    fs::remove_all(out_dir);
    EXPECT_EQ(endpoints.counting_requests(), 0);
  }

  // Runs the command for the one school at HOST, with the extra options placed after the common
  // ones.
  CommandResult run(const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {
        "run",         "--rows",
        "--days",      "40000",
        "--max-pages", "1",
        "--out",       out_dir.string(),
        "--resolve",   HOST + ":" + std::to_string(port) + ":127.0.0.1"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run_cli(arguments, "测试学校 http://" + HOST + ":" + std::to_string(port) + "/\n");
  }

  // The address ends in a slash while article paths begin with one, so callers append
  // path.substr(1); otherwise the expected address would contain "//" and match no row.
  std::string site(const std::string& host) const {
    return "http://" + host + ":" + std::to_string(port) + "/";
  }
  std::string resolve(const std::string& host) const {
    return host + ":" + std::to_string(port) + ":127.0.0.1";
  }
  // The slash after the host keeps a longer name with the same beginning from being counted; each
  // comparison adds 0 or 1.
  int requests_to(const std::string& host) {
    int n = 0;
    for (const std::string& request : server.requests()) n += request.starts_with(host + "/");
    return n;
  }

  // The path must begin with a slash, as none is put after the port.
  std::string local(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  LoopbackServer server;
  CountEndpoints endpoints;
  int port = 0;
  fs::path out_dir;
};

TEST_F(ScriptCountsCommand, RunReadsTheCountByDefaultAndNotWhenSwitchedOff) {
  const CommandResult on = run({});
  ASSERT_EQ(on.exit_code, 0) << on.err;
  EXPECT_THAT(on.out, HasSubstr("\"view_count\":\"4321\""));
  EXPECT_THAT(on.out, HasSubstr("阅读次数：4321"));
  // Two articles are listed but one call is expected, because the other page already shows 37.
  EXPECT_EQ(endpoints.display_requests(), 1);

  const CommandResult off = run({"--no-script-counts"});
  ASSERT_EQ(off.exit_code, 0) << off.err;
  // The empty count must belong to the script-filled article, since the other page carries its own
  // number.
  EXPECT_THAT(off.out, HasSubstr("\"view_count\":\"\""));
  // Still 1, the first run's call: the second run added none.
  EXPECT_EQ(endpoints.display_requests(), 1);
}

// Four schools crawled at once, each with an article of either system whose count only the
// script shows: every count is read, each with one display call.
TEST_F(ScriptCountsCommand, ARunOfSeveralSourcesAtOnceReadsEveryCountOnce) {
  const std::vector<std::pair<std::string, std::string>> schools = {{"甲学校", "www.jia.edu.cn"},
                                                                    {"乙学校", "www.yi.edu.cn"},
                                                                    {"丙学校", "www.bing.edu.cn"},
                                                                    {"丁学校", "www.ding.edu.cn"}};
  std::vector<std::string> arguments = {"run",    "--rows",        "--parallel",  "4",
                                        "--days", "40000",         "--max-pages", "1",
                                        "--out",  out_dir.string()};
  std::string input;
  std::map<std::string, std::string> expected;
  // Numbers the articles across all schools, so ids and counts are unique and a count given to the
  // wrong article shows up. The second school's second article has number 3: id 5004, count 303.
  int article = 0;
  for (const auto& [school, host] : schools) {
    std::vector<std::pair<std::string, std::string>> links;
    for (const bool posted : {false, true}) {
      const std::string id = std::to_string(5001 + article);
      const std::string path = "/info/7/" + id + ".htm";
      const std::string title = school + "关于第" + id + "号工作安排的通知";
      // Both forms carry the same id, the span in its url's query and the script as its third
      // argument, so one set_count call serves either.
      const std::string markup =
          posted ? "<span class=\"WP_VisitCount\" url=\"/_visitcountdisplay?siteId=9&type=3&"
                   "articleId=" +
                       id + "\"></span>"
                 : "<script>_showDynClicks(\"wbnews\", 42, " + id + ")</script>";
      server.add(host, path, FixturePage(200, article_page(markup, title)));
      endpoints.set_count(host, id, std::to_string(300 + article));
      expected[site(host) + path.substr(1)] = std::to_string(300 + article);
      links.emplace_back(path, title);
      ++article;
    }
    server.add(host, "/", FixturePage(200, list_of(links)));
    input += school + " " + site(host) + "\n";
    arguments.insert(arguments.end(), {"--resolve", resolve(host)});
  }

  const CommandResult result = run_cli(arguments, input);

  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Comparing whole maps catches missing, extra and mixed-up counts, yet ignores the order in
  // which parallel sources print their rows.
  EXPECT_EQ(printed_counts(result.out), expected) << result.out;
  // By now article is the total, 4 schools with 2 articles each, so 8 calls are expected.
  EXPECT_EQ(endpoints.display_requests(), article);
}

// The journal holds the first school as finished: resumed, the run fetches nothing of it (not
// its display call either), reads the second school's count and journals it with its text.
TEST_F(ScriptCountsCommand, AResumedRunAsksNothingForAFinishedSourceAndJournalsTheCounts) {
  const std::string second = "www.yi.edu.cn";
  const std::string second_path = "/info/1003/12070.htm";
  const std::string second_title = "关于做好本学期期末考试监考工作的通知";
  server.add(second, second_path,
             FixturePage(200, article_page("<script>_showDynClicks(\"wbnews\", 9, 12070)</script>",
                                           second_title)));
  // This page shows its own count, so the second school needs one display call for its two
  // articles.
  const std::string shown_path = "/info/1003/12071.htm";
  const std::string shown_title = "关于本学期期末考试成绩录入工作的通知";
  server.add(second, shown_path, FixturePage(200, article_page("66", shown_title)));
  server.add(second, "/",
             FixturePage(200, list_of({{second_path, second_title}, {shown_path, shown_title}})));
  endpoints.set_count(second, "12070", "555");
  const fs::path journal_file = out_dir / "journal.sqlite3";
  // Declared outside the block because the id is needed again to read the records after the
  // resumed run.
  long long run = 0;
  {
    // The block closes this journal before the command opens the same file.
    Journal journal(journal_file);
    // The resume command below passes neither --days nor --max-pages; the limits are stored with
    // the run here.
    RunSettings settings;
    settings.days = 40000;
    settings.max_pages = 1;
    run =
        journal.begin_run({{"甲学校", {site(HOST)}}, {"乙学校", {site(second)}}}, settings, "", {});
    // Settles the first entry alone, leaving the second school for the resumed run to do.
    journal.settle_entry(run, 1, {{"官网", "甲学校", site(HOST), {HOST}}});
    ArticleRecord earlier;
    earlier.school_name = "甲学校";
    earlier.article_url = site(HOST) + ARTICLE_PATH.substr(1);
    earlier.view_count = "4321";
    earlier.view_text_raw = "阅读次数：4321";
    journal.add_record(run, {1, 1}, 0, earlier, true);
  }

  const CommandResult resumed =
      run_cli({"run", "--resume", "--rows", "--journal", journal_file.string(), "--out",
               out_dir.string(), "--resolve", resolve(HOST), "--resolve", resolve(second)});

  ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
  // The figure 1 is the single record put in by hand above, though the school's site lists two
  // articles.
  EXPECT_THAT(resumed.err, HasSubstr("沿用上次结果：官网 | 甲学校 | " + site(HOST) + " | 1 条"));
  // HOST's pages are being served, so zero means the run did not ask for them.
  EXPECT_EQ(requests_to(HOST), 0);
  EXPECT_EQ(endpoints.display_requests(), 1);
  const std::map<std::string, std::string> expected = {
      {site(HOST) + ARTICLE_PATH.substr(1), "4321"},
      {site(second) + second_path.substr(1), "555"},
      {site(second) + shown_path.substr(1), "66"}};
  EXPECT_EQ(printed_counts(resumed.out), expected) << resumed.out;
  // Opened afresh and read under the same run id, which shows that the resumed rows joined the old
  // run instead of starting another.
  Journal journal(journal_file);
  std::map<std::string, std::string> journalled;
  for (const ArticleRecord& record : journal.records(run)) {
    journalled[record.article_url] = record.view_count + " / " + record.view_text_raw;
  }
  // Indexing a missing address yields an empty string, so a lost record fails here as a mismatch.
  // The size check then rules out records beyond these two and the one put in by hand.
  EXPECT_EQ(journalled[site(second) + second_path.substr(1)], "555 / 阅读次数：555");
  EXPECT_EQ(journalled[site(second) + shown_path.substr(1)], "66 / 阅读次数：66");
  EXPECT_EQ(journalled.size(), 3u);
}

TEST_F(ScriptCountsCommand, InspectShowsTheCallAndMakesItOnlyWhenAsked) {
  // The script's arguments reappear in another order: its third becomes clickid, its second owner
  // and its first clicktype.
  const std::string call = local(
      "/system/resource/code/news/click/dynclicks.jsp?clickid=12069&"
      "owner=1678356194&clicktype=wbnews");

  const CommandResult shown = run_cli({"inspect", local(ARTICLE_PATH)});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  // The closing brace straight after "fetched":false is part of the check: value, text and problem
  // appear only once the call has been made.
  EXPECT_THAT(shown.out, HasSubstr("\"script_count\":{\"system\":\"dynclicks\",\"written\":"
                                   "\"_showDynClicks(\\\"wbnews\\\", 1678356194, 12069)\","
                                   "\"method\":\"GET\",\"url\":\"" +
                                   call + "\",\"needed\":true,\"fetched\":false}"));
  EXPECT_THAT(shown.out, HasSubstr("\"view_count\":\"\""));
  EXPECT_EQ(endpoints.display_requests(), 0);

  const CommandResult fetched = run_cli({"inspect", local(ARTICLE_PATH), "--fetch-counts"});
  ASSERT_EQ(fetched.exit_code, 0) << fetched.err;
  EXPECT_THAT(fetched.out, HasSubstr("\"needed\":true,\"fetched\":true,\"value\":\"4321\","
                                     "\"text\":\"阅读次数：4321\",\"problem\":\"\"}"));
  EXPECT_THAT(fetched.out, HasSubstr("\"view_count\":\"4321\""));
  EXPECT_THAT(fetched.out, HasSubstr("\"status\":\"已抓到\""));
  // The tally was 0 after the plain inspect, so this one call is due to --fetch-counts.
  EXPECT_EQ(endpoints.display_requests(), 1);
}

TEST_F(ScriptCountsCommand, InspectOfAPageThatShowsItsCountOrNoCall) {
  // The span's id is built from the script's arguments as type, article id and owner. The endpoint
  // would answer 4321 for this article, so reading 77 proves that the page's own number was used.
  server.add("127.0.0.1", "/shown.htm",
             FixturePage(200, article_page("<script>_showDynClicks(\"wbnews\", 1, 12069)</script>"
                                           "<span id=\"dynclicks_wbnews_12069_1\">77</span>")));
  server.add("127.0.0.1", "/plain.htm", FixturePage(200, article_page("")));

  const CommandResult shown = run_cli({"inspect", local("/shown.htm"), "--fetch-counts"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\"needed\":false,\"fetched\":false}"));
  EXPECT_THAT(shown.out, HasSubstr("\"view_count\":\"77\""));

  const CommandResult plain = run_cli({"inspect", local("/plain.htm"), "--fetch-counts"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_THAT(plain.out, HasSubstr("\"script_count\":null"));
  EXPECT_EQ(endpoints.display_requests(), 0);
}

TEST_F(ScriptCountsCommand, FetchCountsNeedsAUrl) {
  // The port in the name keeps test processes running at the same time from sharing the file.
  const fs::path file = fs::path(::testing::TempDir()) /
                        ("quorvane_script_count_page_" + std::to_string(port) + ".html");
  { std::ofstream(file) << article_page("<script>_showDynClicks(\"wbnews\", 1, 12069)</script>"); }
  const CommandResult refused = run_cli({"inspect", file.string(), "--fetch-counts"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_THAT(refused.err, HasSubstr("--fetch-counts applies to a URL"));

  // A file has no address of its own, so --base supplies the host against which the call's URL is
  // built. Without --fetch-counts the call is merely shown.
  const CommandResult based =
      run_cli({"inspect", file.string(), "--base", "https://www.e.edu.cn" + ARTICLE_PATH});
  ASSERT_EQ(based.exit_code, 0) << based.err;
  EXPECT_THAT(based.out, HasSubstr("\"url\":\"https://www.e.edu.cn/system/resource/code/news/click/"
                                   "dynclicks.jsp?clickid=12069&owner=1&clicktype=wbnews\""));
  // The file lies outside out_dir, so TearDown would not remove it.
  fs::remove(file);
  EXPECT_EQ(endpoints.display_requests(), 0);
}

}  // namespace
}  // namespace quorvane::testing
