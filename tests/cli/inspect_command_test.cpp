// The inspect command, run as the built program: files, encodings, a page served on 127.0.0.1,
// and argument mistakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "engine/core/records.h"
#include "engine/platform/utf8_path.h"
#include "loopback_server.h"

namespace quorvane {
namespace {

struct CliRun {
  int exit_code = -1;
  std::string out;  // standard output, then standard error
};

// `arguments` are separated by single spaces (none of them holds one).
CliRun run_cli(const std::string& arguments) {
  // The command name is put in front, so an empty string runs `inspect` with no argument at all.
  std::vector<std::string> words = {"inspect"};
  std::istringstream in(arguments);
  for (std::string word; in >> word;) words.push_back(word);
  // Inside quorvane, testing:: means quorvane::testing. The GoogleTest names in this file
  // therefore need their leading colons.
  const testing::CommandResult result = testing::run_cli(words);
  // Both streams are joined, so one search finds a text whether it was printed as a result or as
  // an error.
  return {result.exit_code, result.out + result.err};
}

// The result is placed in a space-separated argument string, so the test data path must not
// contain a space.
std::string fixture(const std::string& name) {
  return std::string(QUORVANE_TEST_DATA) + "/page/inspect/" + name;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(InspectCommand, FileWithBaseShowsArticleAndLinkPasses) {
  // --base gives the saved file an address. Links are resolved against it, and without it the link
  // passes are not made.
  CliRun run = run_cli(fixture("gbk_article.html") + " --base http://www.x.edu.cn/news/page.htm");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(contains(run.out, "\"encoding\":\"GB18030\"")) << run.out;
  EXPECT_TRUE(contains(run.out, "\"title\":\"关于举办校园开放日活动的通知\"")) << run.out;
  EXPECT_TRUE(contains(run.out, "\"date\":\"2024-05-06\""));
  // The count is kept as the page's text, with its leading zero, and not turned into a number.
  EXPECT_TRUE(contains(run.out, "\"view_count\":\"0321\""));
  EXPECT_TRUE(contains(run.out, "\"view_text\":\"浏览次数：0321\""));
  EXPECT_TRUE(contains(run.out, "\"status\":\"" + std::string(STATUS_CAPTURED) + "\""));
  EXPECT_TRUE(contains(run.out, "\"note\":\"" + std::string(NOTE_CAPTURED) + "\""));
  // The closing bracket is part of the text, so this pins the complete list of section links and
  // their order.
  EXPECT_TRUE(contains(run.out,
                       "\"section_links\":[\"http://www.x.edu.cn/xwzx/\","
                       "\"http://www.x.edu.cn/news/tzgg.htm\"]"))
      << run.out;
  EXPECT_TRUE(contains(run.out,
                       "{\"address\":\"http://www.x.edu.cn/news/info/1021/5001.htm\","
                       "\"title\":\"教学工作会议召开\",\"date\":\"2024-05-01\"}"))
      << run.out;
}

TEST(InspectCommand, GivenEncodingDecidesTheDecoding) {
  CliRun run = run_cli(fixture("gbk_article.html") + " --encoding gb2312");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(contains(run.out, "\"charset_source\":\"given\""));
  EXPECT_TRUE(contains(run.out, "\"title\":\"关于举办校园开放日活动的通知\""));
  // Without an address there are no link passes.
  EXPECT_TRUE(contains(run.out, "\"page_address\":null"));
  EXPECT_TRUE(contains(run.out, "\"section_links\":null"));

  // ISO-8859-1 has a character for every byte, so the decoding succeeds with the wrong letters.
  // The missing title shows that the given encoding was used in place of the detected one.
  CliRun latin = run_cli(fixture("gbk_article.html") + " --encoding iso-8859-1");
  ASSERT_EQ(latin.exit_code, 0);
  EXPECT_FALSE(contains(latin.out, "关于举办"));
}

// The string views do not own their text, so they have to refer to constants that outlive the
// tests, as the STATUS_ and NOTE_ values do.
struct StatusCase {
  const char* file;
  std::string_view status;
  std::string_view note;
};

class InspectStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(InspectStatus, MatchesTheArticleRecordCases) {
  CliRun run = run_cli(fixture(GetParam().file));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(contains(run.out, "\"status\":\"" + std::string(GetParam().status) + "\""))
      << run.out;
  EXPECT_TRUE(contains(run.out, "\"note\":\"" + std::string(GetParam().note) + "\""));
}

// Three saved pages, one for each outcome: a plain view count, the view words case, and no views.
// Status and note are checked together, as each status has its own note.
INSTANTIATE_TEST_SUITE_P(Cases, InspectStatus,
                         ::testing::Values(StatusCase{"gbk_article.html", STATUS_CAPTURED,
                                                      NOTE_CAPTURED},
                                           StatusCase{"view_words.html", STATUS_CAPTURED_VIEW_WORDS,
                                                      NOTE_CAPTURED_VIEW_WORDS},
                                           StatusCase{"no_views.html", STATUS_CAPTURED_NO_VIEWS,
                                                      NOTE_CAPTURED_NO_VIEWS}));

// A page saved under a Chinese name in a Chinese folder: the name reaches the program and the
// file opens (on Windows neither happens through the ANSI code page).
TEST(InspectCommand, OpensAPageWhoseFolderAndNameAreChinese) {
  // The folder name is fixed, so a copy left by an interrupted run may still be there;
  // overwrite_existing lets the next run replace it.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / path_from_utf8("quorvane-资料-inspect");
  std::filesystem::create_directories(folder);
  const std::filesystem::path page = folder / path_from_utf8("测试页.html");
  std::filesystem::copy_file(path_from_utf8(fixture("gbk_article.html")), page,
                             std::filesystem::copy_options::overwrite_existing);
  // Calls the shared runner directly, because the helper above would split a temporary folder's
  // path at any space in it.
  const testing::CommandResult result = testing::run_cli({"inspect", path_to_utf8(page)});
  // Removed before the assertions, so that a failure does not leave the folder behind.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(contains(result.out, "\"title\":\"关于举办校园开放日活动的通知\"")) << result.out;
}

TEST(InspectCommand, ArgumentMistakesAndUnreadableFiles) {
  // Exit code 2 covers a missing or second input, an unknown option, an option without its value,
  // and --encoding given with a web address.
  EXPECT_EQ(run_cli("").exit_code, 2);
  EXPECT_EQ(run_cli("a.html b.html").exit_code, 2);
  EXPECT_EQ(run_cli(fixture("no_views.html") + " --bogus").exit_code, 2);
  EXPECT_EQ(run_cli(fixture("no_views.html") + " --base").exit_code, 2);
  EXPECT_EQ(run_cli("http://127.0.0.1:9/ --encoding gbk").exit_code, 2);
  // A file that cannot be opened exits with 1, as does an encoding name that is not known. The
  // command line has the right form in both cases.
  CliRun missing = run_cli(fixture("missing.html"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(contains(missing.out, "cannot open")) << missing.out;
  CliRun unknown = run_cli(fixture("no_views.html") + " --encoding no-such-charset");
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_TRUE(contains(unknown.out, "unknown encoding no-such-charset")) << unknown.out;
}

// What a crawl would make of a school's home page: its news block's 更多 first (its entries are
// dated), the menu's news and notice columns by name, each column once; the block's entries
// with their list dates, flagged once the look-back leaves them out.
TEST(InspectCommand, ShowsTheColumnsAndEntriesACrawlWouldTakeFromAHomePage) {
  // 100000 days is more than 270 years, so the fixture's fixed dates stay inside the look-back as
  // time passes.
  CliRun home = run_cli(fixture("school_home.html") + " --base http://www.x.edu.cn/ --days 100000");
  ASSERT_EQ(home.exit_code, 0) << home.out;
  EXPECT_TRUE(contains(home.out, "\"read_as_home_page\":true")) << home.out;
  // The text runs from the opening bracket straight into the entry, which proves that this column
  // comes first and not merely that it is listed.
  EXPECT_TRUE(contains(home.out,
                       "\"column_leads\":[\n  {\"address\":\"http://www.x.edu.cn/xwzx/"
                       "list.htm\",\"name\":\"更多>>\",\"value\":"))
      << home.out;
  EXPECT_TRUE(contains(home.out, "\"basis\":\"dates\",\"from_block\":true}")) << home.out;
  EXPECT_TRUE(contains(home.out,
                       "{\"address\":\"http://www.x.edu.cn/tzgg/list.htm\",\"name\":"
                       "\"通知公告\""))
      << home.out;
  // The two absences are checked from the column list onwards, so what is printed before it cannot
  // affect them.
  const std::string leads = home.out.substr(home.out.find("\"column_leads\""));
  EXPECT_FALSE(contains(leads, "\"name\":\"学校新闻\"")) << "offered twice, shown once";
  EXPECT_FALSE(contains(leads, "xzxx")) << "a mailbox is no column";
  EXPECT_TRUE(contains(home.out,
                       "{\"address\":\"http://www.x.edu.cn/info/1001/3021.htm\","
                       "\"title\":\"我校举行冬季运动会\",\"date\":\"2024-12-10\","
                       "\"date_kind\":\"shown\"}"))
      << home.out;

  // The same file under a deeper address is not read as a home page. With a look-back of one day
  // its old entry is still printed, but flagged.
  CliRun old =
      run_cli(fixture("school_home.html") + " --base http://www.x.edu.cn/xwzx/list.htm --days 1");
  ASSERT_EQ(old.exit_code, 0) << old.out;
  EXPECT_TRUE(contains(old.out, "\"read_as_home_page\":false")) << old.out;
  EXPECT_TRUE(contains(old.out,
                       "\"date\":\"2024-11-18\",\"date_kind\":\"shown\","
                       "\"older_than_cutoff\":true}"))
      << old.out;

  // An article page is given its own role, so the output tells it apart from the home page and
  // list readings above.
  CliRun article =
      run_cli(fixture("gbk_article.html") + " --base http://www.x.edu.cn/news/page.htm");
  ASSERT_EQ(article.exit_code, 0) << article.out;
  EXPECT_TRUE(contains(article.out, "\"page_role\":{\"role\":\"article\"")) << article.out;
  // The figures the role rests on: the article's own date line and its body.
  EXPECT_TRUE(contains(article.out, "\"own_date_line\":true,\"body_chars\":")) << article.out;

  // A list carried as data for the page's script is read as the crawl reads it.
  CliRun data = run_cli(fixture("data_list.html") +
                        " --base http://jyj.x.gov.cn/col/col1234/index.html --days 100000");
  ASSERT_EQ(data.exit_code, 0) << data.out;
  EXPECT_TRUE(contains(data.out,
                       "{\"address\":\"http://jyj.x.gov.cn/art/2026/12/10/"
                       "art_1234_5678.html\",\"title\":\"关于做好冬季安全工作的通知\","
                       "\"date\":\"2026-12-10\""))
      << data.out;

  // A value that is not a number and a negative number are both command line mistakes, so they
  // exit with 2.
  EXPECT_EQ(run_cli(fixture("school_home.html") + " --days many").exit_code, 2);
  EXPECT_EQ(run_cli(fixture("school_home.html") + " --days -3").exit_code, 2);
}

// A page whose h1 is its column's name: the person's headline by default, the fixed rules'
// title with --exact-rules; both readings are shown either way, each with its evidence.
TEST(InspectCommand, ShowsBothReadingsAndTopLevelValuesOfTheChosenOne) {
  // The page has two candidate titles, the column's name and the real headline, so each reading
  // picks a different one.
  const std::string page = std::string(QUORVANE_TEST_DATA) +
                           "/page/real/articles/yjszs.cqjtu.edu.cn-info-1050-1840.html";
  const std::string headline = "重庆交通大学考点2022年报考全国硕士研究生网上确认公告";
  const CliRun person = run_cli(page);
  const CliRun exact = run_cli(page + " --exact-rules");
  ASSERT_EQ(person.exit_code, 0) << person.out;
  ASSERT_EQ(exact.exit_code, 0) << exact.out;
  // The newline and single space tie the match to the top-level title. The same key also appears
  // inside both readings, where a plain search would find it.
  EXPECT_TRUE(contains(person.out, "\n \"title\":\"" + headline + "\",")) << person.out;
  EXPECT_TRUE(contains(person.out, "\"reading\":\"person\""));
  EXPECT_TRUE(contains(exact.out, "\n \"title\":\"通知公告\",")) << exact.out;
  EXPECT_TRUE(contains(exact.out, "\"reading\":\"exact_rules\""));
  // The option changes only which reading supplies the top-level values, so both outputs have to
  // hold both readings.
  for (const CliRun* run : {&person, &exact}) {
    EXPECT_TRUE(
        contains(run->out, "\"person\":{\"title\":{\"value\":\"" + headline + "\",\"evidence\":\""))
        << run->out;
    EXPECT_TRUE(contains(run->out, "\"exact_rules\":{\"title\":{\"value\":\"通知公告\","))
        << run->out;
  }
}

// A small site whose start page redirects into a folder. This makes it visible which of the two
// addresses relative links are resolved against.
class LocalSite : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/start", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/moved/page.htm");
    });
    server_.routes().Get("/moved/page.htm", [](const httplib::Request&, httplib::Response& res) {
      // One relative column link, one relative article link and one link to another host; the
      // tests expect the first two in the output and the last one left out.
      res.set_content(
          "<title>校园新闻</title><h1>校园新闻列表页面</h1><a href='tzgg/'>通知公告</a>"
          "<a href='a/1.htm'>学校召开教学工作会议</a><a href='http://other.cn/2.htm'>外站新闻</a>",
          "text/html; charset=utf-8");
    });
    // The routes are registered before the server starts, and the port is known only from then on,
    // so base() is of use only after this.
    port_ = server_.start();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  testing::LoopbackServer server_;
  int port_ = 0;
};

TEST_F(LocalSite, FetchedPageResolvesLinksAgainstTheRequestedAddress) {
  CliRun run = run_cli(base() + "/start");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(contains(run.out, "\"http_status\":200")) << run.out;
  // The address after the redirect is reported, but links do not use it: "a/1.htm" becomes
  // /a/1.htm from /start, where the final address would give /moved/a/1.htm.
  EXPECT_TRUE(contains(run.out, "\"final_url\":\"" + base() + "/moved/page.htm\""));
  EXPECT_TRUE(contains(run.out, "\"whitelist\":[\"127.0.0.1\"]"));
  EXPECT_TRUE(contains(run.out, "\"section_links\":[\"" + base() + "/tzgg/\"]")) << run.out;
  EXPECT_TRUE(contains(run.out, "\"address\":\"" + base() + "/a/1.htm\"")) << run.out;
  // Only the requested host is in the whitelist, so the link to the other host does not appear at
  // all.
  EXPECT_FALSE(contains(run.out, "other.cn"));
}

TEST_F(LocalSite, UnreachablePageFailsWithTheFetchError) {
  // port_ keeps its value after the stop, so base() still names an address where nothing answers
  // any more.
  server_.stop();
  CliRun run = run_cli(base() + "/start");
  EXPECT_EQ(run.exit_code, 1);
  // The requested address comes first and the reason for the failure follows the bar. The reason
  // is left unchecked, as its wording can depend on the system.
  EXPECT_TRUE(contains(run.out, "cannot fetch " + base() + "/start | ")) << run.out;
}

}  // namespace
}  // namespace quorvane
