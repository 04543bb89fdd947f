// `quorvane-cli run` end to end: the built program against loopback fixture sites under
// .edu.cn names (mapped with --resolve), a fake search service, the real HTTP client, and the
// workbook read back with openpyxl.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
// The suite name is the same as the fixture's below. That works because the preprocessor keeps
// only one of the two branches.
TEST(CliRunTest, LinuxOnly) {
  GTEST_SKIP() << "Linux only: the fixture sites need an HTTPS server on port 443 (cpp-httplib "
                  "with OpenSSL) and openssl for their certificate; run_command_folder_test "
                  "runs the command on Windows";
}
#else
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_runner.h"
#include "engine/core/local_clock.h"
#include "engine/core/record_columns.h"
#include "engine/core/records.h"
#include "engine/run/search_query.h"
#include "loopback_server.h"
#include "site_builder.h"
#include "site_parts.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::SizeIs;

const std::string READ_WORKBOOK = QUORVANE_TEST_DATA "/run/read_workbook.py";
constexpr const char* HTTPS_HOSTS[] = {"www.alpha.edu.cn", "www.beta.edu.cn", "beta.edu.cn",
                                       "gamma.edu.cn", "search.test"};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Single quotes keep the shell from interpreting spaces and other special characters in paths. The
// text itself must not contain a single quote, which would end the quoting early.
std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// The servers live for a whole suite: pages added by one test stay for the next, and the request
// logs keep growing. Tests therefore use paths that do not clash and compare request counts before
// and after a run instead of expecting an empty log.
class CliRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = new fs::path(fs::path(::testing::TempDir()) /
                        ("quorvane_cli_run_" + std::to_string(getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    std::string names;
    for (const char* host : HTTPS_HOSTS)
      names += std::string(names.empty() ? "" : ",") + "DNS:" + host;
    const std::string openssl =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=quorvane-fixture -addext " +
        quoted("subjectAltName=" + names) + " -keyout " + quoted((*dir_ / "key.pem").string()) +
        " -out " + quoted((*dir_ / "cert.pem").string()) + " 2>/dev/null";
    // The HTTPS server is constructed from these two files, so the certificate has to exist before
    // it.
    ASSERT_EQ(std::system(openssl.c_str()), 0) << "openssl could not make the test certificate";
    https_ = new LoopbackServer((*dir_ / "cert.pem").string(), (*dir_ / "key.pem").string());
    http_ = new LoopbackServer();
    // Sites found by search always start at the https root, so the HTTPS server takes 443.
    https_->start(443);
    http_port_ = http_->start();
  }

  static void TearDownTestSuite() {
    delete https_;
    delete http_;
    fs::remove_all(*dir_);
    delete dir_;
  }

  // Puts the subcommand in front, so tests pass only what follows "run".
  static CommandResult run(std::vector<std::string> arguments, const std::string& input) {
    arguments.insert(arguments.begin(), "run");
    return run_cli(arguments, input);
  }

  // The options that keep a run on the fixtures: the client is given the test certificate as its
  // CA file, searches go to search.test, and each host name is mapped to 127.0.0.1. A test that is
  // meant to fetch pages needs them.
  std::vector<std::string> network_options() {
    std::vector<std::string> options = {"--cacert", (*dir_ / "cert.pem").string(), "--search-base",
                                        "https://search.test"};
    for (const char* host : HTTPS_HOSTS) {
      options.insert(options.end(), {"--resolve", std::string(host) + ":443:127.0.0.1"});
    }
    options.insert(options.end(),
                   {"--resolve", "www.gamma.edu.cn:" + std::to_string(http_port_) + ":127.0.0.1"});
    return options;
  }

  // The first list is taken by value, so appending changes a copy. Tests put their own options
  // first and the network options after them.
  static std::vector<std::string> with(std::vector<std::string> first,
                                       const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }

  static fs::path* dir_;
  static LoopbackServer* https_;
  static LoopbackServer* http_;
  static int http_port_;
};

fs::path* CliRunTest::dir_ = nullptr;
LoopbackServer* CliRunTest::https_ = nullptr;
LoopbackServer* CliRunTest::http_ = nullptr;
int CliRunTest::http_port_ = 0;

// Builds a search result page: one advertisement, then an ordinary entry for each address and text
// pair. The advertisement is on every page, so a run that took it for a candidate would log an
// extra entry and break the exact message list.
std::string result_list(const std::vector<std::pair<std::string, std::string> >& results) {
  std::string html = "<html><body><ol id=\"b_results\">";
  html +=
      "<li class=\"b_ad\"><h2><a href=\"https://www.bing.com/aclick?u=a1\">贝塔学院 - 广告</a>"
      "</h2></li>";
  for (const auto& [href, text] : results) {
    html += "<li class=\"b_algo\"><h2><a href=\"" + href + "\">" + text + "</a></h2></li>";
  }
  return html + "</ol></body></html>";
}

// Reads the fields through the member pointers in RECORD_COLUMNS, so the cells come out in the
// same order as the header row built from that table.
std::vector<std::string> row(const ArticleRecord& r) {
  std::vector<std::string> cells;
  for (const RecordColumn& column : RECORD_COLUMNS) cells.push_back(r.*column.member);
  return cells;
}

// The reverse of row(): cell i goes into the member of column i. The list must hold a cell for
// every column, with "" for an empty one, because the index is not checked.
ArticleRecord record(std::vector<std::string> cells) {
  ArticleRecord r;
  for (size_t i = 0; i < RECORD_COLUMNS.size(); ++i) r.*RECORD_COLUMNS[i].member = cells[i];
  return r;
}

// Empty cells keep their tab, so {"a", "", "b"} becomes "a\t\tb" and later columns do not shift.
std::string join_tabs(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line;
}

// The three input lines cover the three ways to name a source: a bare school name that must be
// searched for, a bare address, and a name with two addresses. They give five sources and six
// rows, as alpha has two articles.
TEST_F(CliRunTest, FixtureBatchGivesExactLogRowsAndWorkbook) {
  // Dates are counted back from today so the test does not age. The run gets no --days option, so
  // its default span has to include d5 and leave out d40.
  const std::string d1 = day_before_today(1), d2 = day_before_today(2), d3 = day_before_today(3),
                    d5 = day_before_today(5), d40 = day_before_today(40);
  const std::string alpha = "https://www.alpha.edu.cn/";
  // Alpha's home page: the column 要闻 in its menu, its latest news with their dates; the column
  // lists an older one too, which is never opened.
  https_->add("www.alpha.edu.cn", "/",
              {200,
               "<html><head><title>阿尔法大学</title></head><body><div class=\"nav\"><a "
               "href=\"/\">首页</a> <a href=\"/yw/\">要闻</a></div><ul><li><a "
               "href=\"/info/1001.htm\">阿尔法大学召开教学工作会议</a> " +
                   d1 + "</li><li><a href=\"/info/1002.htm\">阿尔法大学举办科技节活动</a> " + d2 +
                   "</li></ul></body></html>"});
  // The article 1002 is listed here as well as on the home page. It must still be opened once and
  // give one row: the log expects two articles opened for alpha, not three.
  https_->add("www.alpha.edu.cn", "/yw/",
              {200, list_page({{"/info/1002.htm", "阿尔法大学举办科技节活动", date_beside(d2)},
                               {"/info/1003.htm", "阿尔法大学往年旧闻一则", date_beside(d40)}})});
  https_->add("www.alpha.edu.cn", "/info/1001.htm",
              {200, article_page("阿尔法大学召开教学工作会议", d1, "123")});
  // The page has a click label but "--" where the number belongs. The row must then leave the
  // count empty and carry the status for a view field that was seen but not read.
  https_->add("www.alpha.edu.cn", "/info/1002.htm",
              {200, "<html><body><h1>阿尔法大学举办科技节活动</h1><div class=\"info\">发布时间：" +
                        d2 + " 点击：--</div></body></html>"});
  // Served although the run should not open it, so that opening it by mistake would change the
  // counts in the log.
  https_->add("www.alpha.edu.cn", "/info/1003.htm",
              {200, article_page("阿尔法大学往年旧闻一则", d40, "9")});
  https_->add("www.beta.edu.cn", "/",
              {200, list_page({{"/tzgg/3001.htm", "贝塔学院举行毕业典礼", date_beside(d3)},
                               {"/tzgg/3000.htm", "贝塔学院上学期开学典礼", date_beside(d40)}})});
  // No view count is passed here, so this row is expected to have an empty count and the status
  // for a page without a view number.
  https_->add("www.beta.edu.cn", "/tzgg/3001.htm", {200, article_page("贝塔学院举行毕业典礼", d3)});
  https_->add("search.test", "/search?q=" + percent_encode_query("贝塔学院 官网"),
              {200, result_list({{"https://www.beta.edu.cn/", "贝塔学院官网"},
                                 {"http://beta.edu.cn:8080/about", "贝塔学院"}})});
  // This address reduces to the same root as the first query's first result. It must add no entry,
  // and the name from the first query stays: 贝塔学院官网, not 别名.
  https_->add("search.test", "/search?q=" + percent_encode_query("贝塔学院 学校官网"),
              {200, result_list({{"https://www.beta.edu.cn/index.htm", "别名"}})});
  // This page is fetched without trouble but lists nothing, unlike beta.edu.cn, whose fetch fails.
  // Both end in a placeholder row.
  https_->add("gamma.edu.cn", "/", {200, list_page({})});
  const std::string gamma = "http://www.gamma.edu.cn:" + std::to_string(http_port_) + "/";
  // The start page redirects; its relative links resolve against the page it was sent to, as in
  // a browser.
  http_->add("www.gamma.edu.cn", "/", {302, "", "text/html", "/index/main.htm"});
  http_->add("www.gamma.edu.cn", "/index/main.htm",
             {200, list_page({{"info/2001.htm", "伽马中学运动会开幕", date_beside(d5)},
                              {"info/2000.htm", "伽马中学上学期开学典礼", date_beside(d40)}})});
  // "info/2001.htm" on the page /index/main.htm leads here. Resolved against the requested "/" it
  // would be /info/2001.htm, which is not served.
  http_->add("www.gamma.edu.cn", "/index/info/2001.htm",
             {200, article_page("伽马中学运动会开幕", d5, "45")});
  const fs::path out_dir = *dir_ / "out";

  const CommandResult result =
      run(with({"--rows", "--out", out_dir.string()}, network_options()),
          "贝塔学院\nhttps://www.alpha.edu.cn/\n伽马中学 " + gamma + " https://gamma.edu.cn/\n");

  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> messages;
  for (const std::string& line : lines_of(result.err)) {
    EXPECT_THAT(line, MatchesRegex(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] .*)"));
    // The prefix "[hh:mm:ss] " is 1 + 8 + 1 + 1 = 11 characters. Cutting it leaves text that does
    // not depend on the time of the run.
    messages.push_back(line.size() > 11 ? line.substr(11) : line);
  }
  // Must stop the test on a mismatch, because messages[8] is read and changed next.
  ASSERT_THAT(messages, SizeIs(22)) << result.err;
  EXPECT_THAT(messages[8], HasSubstr("页面获取失败：https://beta.edu.cn/ | "));
  // The text after the bar is the reason for the failure and is not pinned down here. It is
  // replaced by a fixed mark so the whole list can be compared exactly.
  messages[8] = "页面获取失败：https://beta.edu.cn/ | …";
  // The first number in each closing line (命中) counts rows, not articles: a source with no article
  // still shows 1, for its placeholder row, next to 0 opened articles.
  EXPECT_THAT(messages, ElementsAreArray(std::vector<std::string>{
                            "开始采集，共 3 条输入。",
                            "===== [1/3] 贝塔学院 =====",
                            "搜索候选：贝塔学院 官网",
                            "搜索候选：贝塔学院 学校官网",
                            "锁定入口：官网 | 贝塔学院官网 | https://www.beta.edu.cn/",
                            "扫描页面：https://www.beta.edu.cn/",
                            "完成入口：官网 | 命中 1 条 | 读栏目页 1 页 | 打开文章 1 篇 | "
                            "早于截止日期未打开 1 条 | 非文章页 0 页",
                            "锁定入口：官网 | 贝塔学院 | https://beta.edu.cn/",
                            "页面获取失败：https://beta.edu.cn/ | …",
                            "完成入口：官网 | 命中 1 条 | 读栏目页 0 页 | 打开文章 0 篇 | "
                            "早于截止日期未打开 0 条 | 非文章页 0 页",
                            "===== [2/3] www.alpha.edu.cn =====",
                            "锁定入口：官网 | www.alpha.edu.cn | " + alpha,
                            "扫描页面：" + alpha,
                            "扫描页面：" + alpha + "yw/",
                            "完成入口：官网 | 命中 2 条 | 读栏目页 2 页 | 打开文章 2 篇 | "
                            "早于截止日期未打开 1 条 | 非文章页 0 页",
                            "===== [3/3] 伽马中学 =====",
                            "锁定入口：官网 | 伽马中学 | " + gamma,
                            "扫描页面：" + gamma,
                            "完成入口：官网 | 命中 1 条 | 读栏目页 1 页 | 打开文章 1 篇 | "
                            "早于截止日期未打开 1 条 | 非文章页 0 页",
                            "锁定入口：官网 | 伽马中学 | https://gamma.edu.cn/",
                            "扫描页面：https://gamma.edu.cn/",
                            "完成入口：官网 | 命中 1 条 | 读栏目页 1 页 | 打开文章 0 篇 | "
                            "早于截止日期未打开 0 条 | 非文章页 0 页"}));

  const std::string no_article = std::string(NOTE_NO_ARTICLE);
  // Rows follow the order of the input lines, and within a line the order of its sources. A source
  // without articles keeps its place with empty article cells and the note.
  const std::vector<ArticleRecord> expected = {
      record({"贝塔学院", "官网", "贝塔学院官网", "https://www.beta.edu.cn/", "www.beta.edu.cn",
              "是", "高", "贝塔学院举行毕业典礼", d3, "https://www.beta.edu.cn/tzgg/3001.htm", "",
              "已抓到（未识别到浏览数字）", "页面未发现明显浏览数字字段", ""}),
      record({"贝塔学院", "官网", "贝塔学院", "https://beta.edu.cn/", "beta.edu.cn", "是", "高", "",
              "", "", "", "未抓到有效文章", no_article, ""}),
      record({"www.alpha.edu.cn", "官网", "www.alpha.edu.cn", alpha, "www.alpha.edu.cn", "是", "高",
              "阿尔法大学召开教学工作会议", d1, alpha + "info/1001.htm", "123", "已抓到",
              "已识别公开浏览数字", "浏览次数：123"}),
      record({"www.alpha.edu.cn", "官网", "www.alpha.edu.cn", alpha, "www.alpha.edu.cn", "是", "高",
              "阿尔法大学举办科技节活动", d2, alpha + "info/1002.htm", "",
              "已抓到（疑似有浏览字段但未识别）",
              "页面出现浏览/点击相关字样，但当前规则未稳定提取出数字", ""}),
      record({"伽马中学", "官网", "伽马中学", gamma, "www.gamma.edu.cn", "是", "高",
              "伽马中学运动会开幕", d5, gamma + "index/info/2001.htm", "45", "已抓到",
              "已识别公开浏览数字", "浏览次数：45"}),
      record({"伽马中学", "官网", "伽马中学", "https://gamma.edu.cn/", "gamma.edu.cn", "是", "高",
              "", "", "", "", "未抓到有效文章", no_article, ""}),
  };

  // Standard output: one JSON line per row in order, then the path of the file.
  const std::vector<std::string> out = lines_of(result.out);
  // Six rows and the path make seven lines. Stopping here on a mismatch also protects the indexing
  // below and out.back().
  ASSERT_THAT(out, SizeIs(expected.size() + 1)) << result.out;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_THAT(out[i], HasSubstr("\"article_url\":\"" + expected[i].article_url + "\""));
    EXPECT_THAT(out[i], HasSubstr("\"source_url\":\"" + expected[i].source_url + "\""));
    EXPECT_THAT(out[i], HasSubstr("\"status\":\"" + expected[i].status + "\""));
    EXPECT_THAT(out[i], HasSubstr("\"view_count\":\"" + expected[i].view_count + "\""));
  }
  const fs::path workbook = out.back();
  EXPECT_EQ(workbook.parent_path(), out_dir);
  ASSERT_TRUE(fs::exists(workbook)) << workbook;

  // The workbook, read back by an independent reader.
  const fs::path listing = *dir_ / "workbook.txt";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + quoted(READ_WORKBOOK) + " " +
                         quoted(workbook.string()) + " > " + quoted(listing.string()))
                            .c_str()),
            0);
  // The reader prints the sheet names first, then the header row and the rows of the detail sheet,
  // so eight lines are expected in all.
  std::vector<std::string> expected_lines = {"明细\t学校汇总\t来源汇总\t较上次变化\t图表\t图表数据"};
  std::vector<std::string> headers;
  for (const RecordColumn& column : RECORD_COLUMNS) headers.emplace_back(column.header);
  expected_lines.push_back(join_tabs(headers));
  for (const ArticleRecord& r : expected) expected_lines.push_back(join_tabs(row(r)));
  EXPECT_THAT(lines_of(read_file(listing)), ElementsAreArray(expected_lines));
}

// Two articles of one column whose h1 is the column's name: read as a person reads them they are
// two rows; by the fixed page rules (--exact-rules) they share one title and one is dropped.
TEST_F(CliRunTest, ExactRulesFlagReadsArticlesByTheFixedPageRules) {
  const std::string day = day_before_today(1);
  // The headline appears only in the page title and in a plain div, while the h1 is the same on
  // both pages. Which of them a reading picks decides whether the two articles can be told apart.
  const auto column_page = [&](const std::string& headline) {
    return "<html><head><title>" + headline +
           "</title></head><body><h1>通知公告</h1><div class=\"bt\">" + headline +
           "</div><div class=\"sj\">发布时间：" + day + "</div><p>正文。</p></body></html>";
  };
  https_->add("gamma.edu.cn", "/tzgg/",
              {200, list_page({{"/tzgg/7001.htm", "关于暑假放假安排的通知", date_beside(day)},
                               {"/tzgg/7002.htm", "关于校园安全检查的通知", date_beside(day)}})});
  https_->add("gamma.edu.cn", "/tzgg/7001.htm", {200, column_page("关于暑假放假安排的通知")});
  https_->add("gamma.edu.cn", "/tzgg/7002.htm", {200, column_page("关于校园安全检查的通知")});
  const std::string input = "伽马 https://gamma.edu.cn/tzgg/\n";
  const auto titles = [](const CommandResult& result) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(result.out)) {
      const size_t at = line.find("\"article_title\":\"");
      if (at == std::string::npos) continue;
      // 17 is the length of "article_title":" with its four quotes and the colon. The value runs
      // to the next quote, which works as long as a title contains none.
      const size_t start = at + 17;
      out.push_back(line.substr(start, line.find('"', start) - start));
    }
    return out;
  };

  const CommandResult person =
      run(with({"--rows", "--out", (*dir_ / "person").string()}, network_options()), input);
  const CommandResult exact =
      run(with({"--rows", "--exact-rules", "--out", (*dir_ / "exact").string()}, network_options()),
          input);

  ASSERT_EQ(person.exit_code, 0) << person.err;
  ASSERT_EQ(exact.exit_code, 0) << exact.err;
  EXPECT_THAT(titles(person),
              ::testing::ElementsAre("关于暑假放假安排的通知", "关于校园安全检查的通知"));
  EXPECT_THAT(titles(exact), ::testing::ElementsAre("通知公告"));
}

// A start page that redirects: the default crawl resolves the relative links of the page it was
// sent to against that page's address, as a browser does; the fixed rules' crawl (--exact-rules)
// keeps resolving them against the address it requested.
TEST_F(CliRunTest, RelativeLinksAfterARedirectingStartPageInBothCrawls) {
  const std::string day = day_before_today(2);
  http_->add("www.gamma.edu.cn", "/start/", {302, "", "text/html", "/start/index/main.htm"});
  http_->add("www.gamma.edu.cn", "/start/index/main.htm",
             {200, list_page({{"info/2101.htm", "伽马中学举行科技节开幕式", date_beside(day)},
                              {"info/2100.htm", "伽马中学上学期开学典礼",
                               date_beside(day_before_today(60))}})});
  // The same article is served at both addresses, so each crawl finds a valid page and only the
  // address in its row shows which base it used. From /start/index/main.htm the link gives
  // /start/index/info/2101.htm, from /start/ it gives /start/info/2101.htm.
  for (const std::string path : {"/start/index/info/2101.htm", "/start/info/2101.htm"}) {
    http_->add("www.gamma.edu.cn", path,
               {200, article_page("伽马中学举行科技节开幕式", day, "12")});
  }
  const std::string start = "http://www.gamma.edu.cn:" + std::to_string(http_port_) + "/start/";
  const auto addresses = [](const CommandResult& result) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(result.out)) {
      const size_t at = line.find("\"article_url\":\"");
      if (at == std::string::npos) continue;
      // 15 is the length of "article_url":" with its four quotes and the colon. The last output
      // line, the workbook path, has no such key and was skipped above.
      const size_t begin = at + 15;
      out.push_back(line.substr(begin, line.find('"', begin) - begin));
    }
    return out;
  };

  const CommandResult person =
      run(with({"--rows", "--out", (*dir_ / "redirect-default").string()}, network_options()),
          "伽马中学 " + start + "\n");
  const CommandResult exact =
      run(with({"--rows", "--exact-rules", "--out", (*dir_ / "redirect-exact").string()},
               network_options()),
          "伽马中学 " + start + "\n");

  ASSERT_EQ(person.exit_code, 0) << person.err;
  ASSERT_EQ(exact.exit_code, 0) << exact.err;
  EXPECT_THAT(addresses(person), ::testing::ElementsAre(start + "index/info/2101.htm"));
  EXPECT_THAT(addresses(exact), ::testing::ElementsAre(start + "info/2101.htm"));
}

// The output folder is tested when the run starts: one that cannot be made fails the run with
// the writer's message before the first fetch (it used to fail only after the whole collection).
// How fast that is, is measured in-process by the session's tests: a process start under a
// sanitizer on a busy machine can take seconds by itself.
TEST_F(CliRunTest, FailedRunExitsOneWithoutAPath) {
  // A regular file stands where the parent folder should be, so creating "sub" fails whatever
  // rights the user has.
  const fs::path blocker = *dir_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  // Earlier tests have already filled the log, so only an unchanged count shows that this run
  // fetched nothing.
  const size_t requests_before = https_->requests().size();

  const CommandResult result = run(with({"--out", (blocker / "sub").string()}, network_options()),
                                   "学校Z https://www.alpha.edu.cn/\n");

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.out, IsEmpty());
  EXPECT_THAT(result.err,
              HasSubstr("run failed: 无法创建输出文件夹“" + (blocker / "sub").string()));
  EXPECT_THAT(result.err, Not(HasSubstr("开始采集")));
  EXPECT_EQ(https_->requests().size(), requests_before);
}

TEST_F(CliRunTest, DaysBeyondTheCalendarExitsOneBeforeAnyLogLine) {
  // Five million days is more than 13,000 years, so the cut-off date would fall before year 1. No
  // network options are needed, as the run must end before it searches for the school.
  const CommandResult result =
      run({"--days", "5000000", "--out", (*dir_ / "never").string()}, "学校Z\n");

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.out, IsEmpty());
  // Exactly one line is allowed, and it starts with the program's name instead of a time stamp.
  EXPECT_THAT(lines_of(result.err),
              ElementsAreArray({MatchesRegex("quorvane-cli: run failed: .*5000000.*")}));
  // The number of days is thus rejected before the output folder is created.
  EXPECT_FALSE(fs::exists(*dir_ / "never"));
}

// Inherits the servers and run() from CliRunTest. As a suite of its own it goes through
// SetUpTestSuite and TearDownTestSuite again, with a new certificate and new servers.
class CliRunArgumentsTest : public CliRunTest,
                            public ::testing::WithParamInterface<std::vector<std::string> > {};

TEST_P(CliRunArgumentsTest, BadArgumentsExitTwoBeforeAnyFetch) {
  const size_t requests_before = https_->requests().size();

  const CommandResult result = run(GetParam(), "https://www.alpha.edu.cn/\n");

  // Exit code 2 marks arguments the command cannot accept; a run that fails after they were parsed
  // exits with 1, as in the two tests above.
  EXPECT_EQ(result.exit_code, 2) << result.err;
  EXPECT_THAT(result.out, IsEmpty());
  EXPECT_THAT(result.err, HasSubstr("quorvane-cli: "));
  EXPECT_EQ(https_->requests().size(), requests_before);
}

// The cases are a missing value, a fraction, a word, digits with a trailing letter, an empty
// value, a number too large for 64 bits, a mapping without an address, a port that is no number,
// an unknown option, and two input files where one is allowed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliRunArgumentsTest,
    ::testing::Values(std::vector<std::string>{"--days"}, std::vector<std::string>{"--days", "1.5"},
                      std::vector<std::string>{"--days", "ten"},
                      std::vector<std::string>{"--max-pages", "12x"},
                      std::vector<std::string>{"--max-articles", ""},
                      std::vector<std::string>{"--days", "99999999999999999999"},
                      std::vector<std::string>{"--resolve", "www.alpha.edu.cn:443"},
                      std::vector<std::string>{"--resolve", "www.alpha.edu.cn:x:127.0.0.1"},
                      std::vector<std::string>{"--verbose"},
                      std::vector<std::string>{"a.txt", "b.txt"}));

}  // namespace
}  // namespace quorvane::testing

#endif  // _WIN32
