// Counts that article pages fill in with a script, read in a crawl over a loopback web that
// serves the live forms of the real pages (as their servers send them, before any script ran)
// and stands in for both systems' display endpoints. The counting endpoints only count: a run
// must leave them untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "count_site.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "engine/run/log_format.h"
#include "engine_fixture.h"
#include "site_builder.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A cut-off before every saved page (the oldest is of 2014).
const LocalDateTime LONG_AGO = at(2010, 1, 1);

struct RecordingObserver : RunObserver {
  void notify(const RunNotice& notice) override {
    if (auto line = log_message(notice)) lines.push_back(*line);
  }
  std::vector<std::string> lines;
};

// A real article of either system, at the address it had on its site.
struct RealArticle {
  std::string file;  // under tests/data/page/real/articles/
  std::string host;
  std::string path;
};

const RealArticle REAL_ARTICLES[] = {
    {"www.sxmu.edu.cn-jijian-1081.html", "www.sxmu.edu.cn", "/jijian/info/1009/1081.htm"},
    {"itsc.nju.edu.cn-536579.html", "itsc.nju.edu.cn", "/2021/0716/c21558a536579/page.htm"},
    {"itsc.nju.edu.cn-514925.html", "itsc.nju.edu.cn", "/2021/0409/c21558a514925/page.htm"},
    {"jwc.hdu.edu.cn-290690.html", "jwc.hdu.edu.cn", "/2026/0326/c13475a290690/page.htm"},
    {"cs.fudan.edu.cn-08-b2-c24795a460978.html", "cs.fudan.edu.cn",
     "/08/b2/c24795a460978/page.htm"},
    {"cs.fudan.edu.cn-11-94-c35229a463252.html", "cs.fudan.edu.cn",
     "/11/94/c35229a463252/page.htm"},
    {"cs.fudan.edu.cn-19-72-c24280a661874.html", "cs.fudan.edu.cn",
     "/19/72/c24280a661874/page.htm"},
    {"cs.fudan.edu.cn-16-d0-c24754a267984.html", "cs.fudan.edu.cn",
     "/16/d0/c24754a267984/page.htm"},
    {"yjszs.cqjtu.edu.cn-info-1050-1840.html", "yjszs.cqjtu.edu.cn", "/info/1050/1840.htm"},
    {"yjszs.cqjtu.edu.cn-info-1056-1904.html", "yjszs.cqjtu.edu.cn", "/info/1056/1904.htm"},
    {"yjszs.cqjtu.edu.cn-info-1057-1824.html", "yjszs.cqjtu.edu.cn", "/info/1057/1824.htm"},
    {"sz1cz.gusuedu.cn-info-1065-11002.html", "sz1cz.gusuedu.cn", "/info/1065/11002.htm"},
    {"sz1cz.gusuedu.cn-info-1072-10862.html", "sz1cz.gusuedu.cn", "/info/1072/10862.htm"},
    {"sz1cz.gusuedu.cn-info-1065-11152.html", "sz1cz.gusuedu.cn", "/info/1065/11152.htm"},
    {"sz1cz.gusuedu.cn-info-1064-11142.html", "sz1cz.gusuedu.cn", "/info/1064/11142.htm"},
    {"www.tztvu.com.cn-info-1027-17816.html", "www.tztvu.com.cn", "/info/1027/17816.htm"},
    {"www.tztvu.com.cn-info-1010-1025.html", "www.tztvu.com.cn", "/info/1010/1025.htm"},
    {"www.tztvu.com.cn-info-1053-1170.html", "www.tztvu.com.cn", "/info/1053/1170.htm"},
    {"www.tztvu.com.cn-info-1009-6829.html", "www.tztvu.com.cn", "/info/1009/6829.htm"},
    {"www.hcdd.cq.cn-info-1002-12069.html", "www.hcdd.cq.cn", "/info/1002/12069.htm"},
    {"www.hcdd.cq.cn-info-1048-1937.html", "www.hcdd.cq.cn", "/info/1048/1937.htm"},
    {"www.hcdd.cq.cn-info-1055-1198.html", "www.hcdd.cq.cn", "/info/1055/1198.htm"},
    {"cst.nuc.edu.cn-info-1104-5485.html", "cst.nuc.edu.cn", "/info/1104/5485.htm"},
    {"cst.nuc.edu.cn-info-1117-5218.html", "cst.nuc.edu.cn", "/info/1117/5218.htm"},
    {"rsc.henu.edu.cn-info-1017-3541.html", "rsc.henu.edu.cn", "/info/1017/3541.htm"},
    {"rsc.henu.edu.cn-info-1041-3270.html", "rsc.henu.edu.cn", "/info/1041/3270.htm"},
};

// The human reading of a saved page: its title, its publication date and its count ("script"
// where the saved copy holds only the script call, "none" where the page shows no count).
struct HumanReading {
  std::string title;
  std::string date;
  std::string views;
};

std::map<std::string, HumanReading> manifest_readings() {
  std::map<std::string, HumanReading> out;
  std::istringstream manifest(read_test_file("page/real/MANIFEST.tsv"));
  for (std::string line; std::getline(manifest, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() >= 8 && cells[0].starts_with("articles/")) {
      out[cells[0].substr(9)] = {cells[5], cells[6], cells[7]};
    }
  }
  return out;
}

// The article's number as its display call names it: the last number of its address.
std::string article_id(const std::string& path) {
  const size_t end = path.find_last_of("0123456789") + 1;
  const size_t begin = path.find_last_not_of("0123456789", end - 1) + 1;
  return path.substr(begin, end - begin);
}

bool is_number(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// An entry at the foot of a site's list, published before every saved page and before the
// crawls' cut-off: never opened.
const Link OLDEST_ENTRY{"/info/1000/1.htm", "关于启用学校新网站的通知", date_beside("2009-12-31")};

// A site's list of the articles, each with its publication date beside it as its list shows it,
// over the oldest entry.
std::string dated_list(std::vector<Link> links) {
  links.push_back(OLDEST_ENTRY);
  return list_page(links);
}

// A loopback web of many hosts, the count endpoints on every one, and an engine fetching through
// the real HTTP client with every host mapped to the server.
class ScriptCountWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoints.install(server);
    port = server.start();
  }

  std::string base(const std::string& host) const {
    return "http://" + host + ":" + std::to_string(port);
  }

  void serve(const std::string& host, const std::string& path, const std::string& page) {
    server.add(host, path, FixturePage(200, page));
  }

  HttpOptions http_options() const {
    HttpOptions options;
    options.timeout_seconds = timeout_seconds;
    for (const std::string& name : mapped_hosts) {
      options.resolve.push_back(name + ":" + std::to_string(port) + ":127.0.0.1");
    }
    return options;
  }

  // Crawls the host's list page "/" with every host mapped to the loopback server.
  std::vector<ArticleRecord> crawl(const std::string& host, RunSettings settings = {}) {
    settings.max_pages = 1;
    settings.max_articles = 50;
    SimpleHttp http(http_options());
    CollectionEngine engine(http, observer, "http://search.test");
    return engine
        .crawl_source("学校", {"官网", "学校官网", base(host) + "/", {host}}, LONG_AGO, settings)
        .records;
  }

  // Requests that reached any counting endpoint, by the server's own log.
  int counting_requests_logged() {
    int n = 0;
    for (const std::string& request : server.requests()) {
      n += request.find("addclicktimes") != std::string::npos ||
           request.find("datainput.jsp") != std::string::npos ||
           request.find("/_visitcount?") != std::string::npos;
    }
    return n;
  }

  int requests_to(const std::string& host) {
    int n = 0;
    for (const std::string& request : server.requests()) n += request.starts_with(host + "/");
    return n;
  }

  void TearDown() override {
    EXPECT_EQ(endpoints.counting_requests(), 0);
    EXPECT_EQ(counting_requests_logged(), 0);
  }

  LoopbackServer server;
  CountEndpoints endpoints;
  int port = 0;
  std::vector<std::string> mapped_hosts;
  int timeout_seconds = TIMEOUT;
  RecordingObserver observer;
};

TEST_F(ScriptCountWeb, LiveFormsOfTheRealPagesGetTheCountsABrowserShows) {
  const std::map<std::string, HumanReading> human = manifest_readings();
  std::map<std::string, std::vector<Link>> lists;
  std::map<std::string, std::string> expected;  // address -> count; "" for no count
  int script_filled = 0;
  for (const RealArticle& article : REAL_ARTICLES) {
    const HumanReading& reading = human.at(article.file);
    const std::string saved = read_test_file("page/real/articles/" + article.file);
    const std::string live = live_form(saved);
    const std::string id = article_id(article.path);
    std::string count;
    if (reading.views == "script") {
      // The saved copy never ran the script; the server stands in with a count of its own.
      count = std::to_string(std::stoll(id) % 9973 + 11);
    } else if (is_number(reading.views)) {
      count = reading.views;
      ASSERT_NE(live, saved) << article.file << ": the live form still holds the saved count";
    }
    if (!count.empty()) {
      ++script_filled;
      endpoints.set_count(article.host, id, count);
    }
    serve(article.host, article.path, live);
    lists[article.host].emplace_back(article.path, reading.title, date_beside(reading.date));
    expected[base(article.host) + article.path] = count;
    mapped_hosts.push_back(article.host);
  }
  ASSERT_EQ(script_filled, 18);

  std::map<std::string, std::string> read;
  for (const auto& [host, links] : lists) {
    serve(host, "/", dated_list(links));
    for (const ArticleRecord& record : crawl(host)) read[record.article_url] = record.view_count;
  }

  int recovered = 0;
  int with_human_number = 0;
  int human_numbers = 0;
  for (const RealArticle& article : REAL_ARTICLES) {
    const std::string address = base(article.host) + article.path;
    const std::string& want = expected.at(address);
    if (article.file == "sz1cz.gusuedu.cn-info-1064-11142.html") continue;  // a repeated title
    ASSERT_TRUE(read.contains(address)) << article.file << ::testing::PrintToString(observer.lines);
    EXPECT_EQ(read.at(address), want) << article.file;
    if (!want.empty() && read.at(address) == want) ++recovered;
    if (is_number(human.at(article.file).views)) {
      ++human_numbers;
      with_human_number += read.at(address) == human.at(article.file).views;
    }
  }
  EXPECT_EQ(recovered, script_filled);
  // Only the articles whose page has a display call were asked for, each once.
  EXPECT_EQ(endpoints.display_requests(), script_filled);
  EXPECT_THAT(observer.lines, Not(Contains(HasSubstr("脚本浏览量读取失败"))));
  std::cout << "script-filled counts recovered: " << recovered << "/" << script_filled
            << " (the manifest's own number: " << with_human_number << "/" << human_numbers
            << "); counting requests: " << endpoints.counting_requests() << "\n";
}

TEST_F(ScriptCountWeb, APageThatShowsItsCountGetsNoExtraRequest) {
  // The saved copies hold the number the script wrote: nothing is left to ask for.
  const std::string host = "saved.test.edu.cn";
  mapped_hosts.push_back(host);
  const std::map<std::string, HumanReading> human = manifest_readings();
  std::vector<Link> links;
  for (const RealArticle& article : REAL_ARTICLES) {
    if (!is_number(human.at(article.file).views)) continue;
    serve(host, article.path, read_test_file("page/real/articles/" + article.file));
    links.emplace_back(article.path, human.at(article.file).title);
  }
  serve(host, "/", list_page(links));

  const std::vector<ArticleRecord> records = crawl(host);

  ASSERT_EQ(records.size(), 4u);
  for (const ArticleRecord& record : records) EXPECT_FALSE(record.view_count.empty());
  EXPECT_EQ(endpoints.display_requests(), 0);
}

TEST_F(ScriptCountWeb, SourcesCrawledAtTheSameTimeAskForAnArticleOnce) {
  // One school typed twice: two sources of one site in flight together meet the same articles.
  const std::string host = "www.hcdd.cq.cn";
  mapped_hosts.push_back(host);
  std::vector<Link> links;
  for (const char* file :
       {"www.hcdd.cq.cn-info-1002-12069.html", "www.hcdd.cq.cn-info-1048-1937.html",
        "www.hcdd.cq.cn-info-1055-1198.html"}) {
    const std::string name(file);
    const std::string id = name.substr(name.rfind('-') + 1, name.size() - name.rfind('-') - 6);
    const std::string path = "/info/" + name.substr(name.find("info-") + 5, 4) + "/" + id + ".htm";
    serve(host, path, live_form(read_test_file("page/real/articles/" + name)));
    links.emplace_back(path, manifest_readings().at(name).title);
    endpoints.set_count(host, id, "7" + id);
  }
  serve(host, "/", list_page(links));
  const HttpOptions options = http_options();
  SimpleHttp http(options);
  CollectionEngine engine(http, observer, "http://search.test");
  engine.set_fetcher_factory([options] { return std::make_unique<SimpleHttp>(options); });
  engine.set_clock([] { return at(2025, 6, 1, 10); });
  RunSettings settings;
  settings.days = 9000;
  settings.max_pages = 1;
  settings.parallel_sources = 2;

  const RunResult result = engine.collect(
      {{"合川电大", {base(host) + "/"}}, {"合川电大（复查）", {base(host) + "/"}}}, settings);

  ASSERT_EQ(result.end, RunEnd::completed);
  ASSERT_EQ(result.records.size(), 6u);
  for (const ArticleRecord& record : result.records) {
    const std::string id = article_id(record.article_url);
    EXPECT_EQ(record.view_count, "7" + id) << record.article_url;
  }
  EXPECT_EQ(endpoints.display_requests(), 3);
}

TEST_F(ScriptCountWeb, SwitchedOffTheRunMakesNoCallAndLeavesTheCountEmpty) {
  const std::string host = "www.hcdd.cq.cn";
  mapped_hosts.push_back(host);
  serve(host, "/info/1002/12069.htm",
        live_form(read_test_file("page/real/articles/www.hcdd.cq.cn-info-1002-12069.html")));
  serve(host, "/",
        dated_list({{"/info/1002/12069.htm", "【在行动】学校疫情防控工作视频会议要点速览",
                     date_beside("2020-02-06")}}));
  endpoints.set_count(host, "12069", "4321");
  RunSettings off;
  off.script_counts = false;

  const std::vector<ArticleRecord> records = crawl(host, off);

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].view_count, "");
  EXPECT_EQ(records[0].status, "已抓到（疑似有浏览字段但未识别）");
  EXPECT_EQ(endpoints.display_requests(), 0);
  // robots.txt, the list and the article.
  EXPECT_EQ(server.requests().size(), 3u);
}

// A small article whose meta line shows its count through `call`.
std::string article_with(const std::string& title, const std::string& call) {
  return "<html><head><title>" + title + "</title></head><body><h1>" + title +
         "</h1><div class=\"info\">发布时间：2025-06-20 浏览次数：" + call +
         "</div><p>正文内容，供测试使用。</p></body></html>";
}

std::string single_call(const std::string& id) {
  return "<script>_showDynClicks(\"wbnews\", 77, " + id + ")</script>";
}

std::string visit_count_span(const std::string& url) {
  return "<span class=\"WP_VisitCount\" url=\"" + url + "\"></span>";
}

// A display call that gives no count: the article, the call its page makes (`elsewhere` is a
// display address on another site) and the problem its log line names.
struct OddReply {
  const char* name;
  const char* title;
  std::string (*call)(const std::string& elsewhere);
  const char* problem;
};

class ScriptCountOddReplyTest : public ScriptCountWeb,
                                public ::testing::WithParamInterface<OddReply> {};

TEST_P(ScriptCountOddReplyTest, LeavesTheCountEmptyLogsOneLineAndTheCrawlGoesOn) {
  const std::string host = "faults.test.edu.cn";
  const std::string other = "counter.other.edu.cn";
  mapped_hosts = {host, other};
  endpoints.set_fault("404", CountEndpoints::Fault::not_found);
  endpoints.set_fault("408", CountEndpoints::Fault::stall);
  endpoints.set_fault("500", CountEndpoints::Fault::html_page);
  endpoints.set_fault("302", CountEndpoints::Fault::redirect_away);
  // A short wait limit keeps the stalled call short; the pages here are small.
  timeout_seconds = 1;
  endpoints.set_stall(std::chrono::milliseconds(2500));
  const std::string elsewhere = base(other) + "/_visitcountdisplay?siteId=1&type=3&articleId=21";
  endpoints.set_redirect_target(elsewhere);
  endpoints.set_count(host, "1001", "345");
  // The odd one first, then an article whose call answers.
  const std::string title = GetParam().title;
  serve(host, "/info/1/1.htm", article_with(title, GetParam().call(elsewhere)));
  serve(host, "/info/1/2.htm", article_with("显示接口正常回复的文章", single_call("1001")));
  serve(host, "/",
        dated_list({{"/info/1/1.htm", title, date_beside("2025-06-20")},
                    {"/info/1/2.htm", "显示接口正常回复的文章", date_beside("2025-06-20")}}));

  const std::vector<ArticleRecord> records = crawl(host);

  ASSERT_EQ(records.size(), 2u);
  std::vector<std::string> failures;
  for (const std::string& line : observer.lines) {
    if (line.starts_with("脚本浏览量读取失败：")) failures.push_back(line);
  }
  ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(observer.lines);
  const std::string odd = base(host) + "/info/1/1.htm";
  EXPECT_TRUE(failures[0].starts_with("脚本浏览量读取失败：" + odd + " | ")) << failures[0];
  EXPECT_THAT(failures[0], HasSubstr(std::string(" | ") + GetParam().problem));
  EXPECT_EQ(records[0].article_url, odd);
  EXPECT_EQ(records[0].article_title, title);
  EXPECT_EQ(records[0].view_count, "");
  EXPECT_EQ(records[1].article_url, base(host) + "/info/1/2.htm");
  EXPECT_EQ(records[1].view_count, "345");
  EXPECT_EQ(records[1].view_text_raw, "浏览次数：345");
  EXPECT_EQ(records[1].status, "已抓到");
  EXPECT_EQ(requests_to(other), 0);  // neither asked directly nor through the redirect
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ScriptCountOddReplyTest,
    ::testing::Values(
        OddReply{"NotFound", "显示接口回复四百零四的文章",
                 [](const std::string&) { return single_call("404"); }, "接口回复 HTTP 状态码 404"},
        OddReply{"Stalled", "显示接口迟迟不回复的文章",
                 [](const std::string&) { return single_call("408"); },
                 "等待数据超时（超过 1 秒）"},
        OddReply{"AWebPage", "显示接口回复网页的文章",
                 [](const std::string&) { return single_call("500"); },
                 "回复不是数字：<html><head><title>系统维护"},
        OddReply{"OnAnotherSite", "显示接口在别的站点的文章",
                 [](const std::string& elsewhere) { return visit_count_span(elsewhere); },
                 "显示接口不在文章所在站点，不请求"},
        OddReply{"RedirectedAway", "显示接口重定向到别处的文章",
                 [](const std::string&) {
                   return visit_count_span("/_visitcountdisplay?siteId=1&type=3&articleId=302");
                 },
                 "接口要求重定向（HTTP 状态码 302），不跟随"},
        OddReply{"ACountingCall", "计数接口冒充显示接口的文章",
                 [](const std::string&) {
                   return visit_count_span("/_visitcount?siteId=1&type=3&articleId=22");
                 },
                 "不是浏览量显示接口，拒绝请求（计数接口会增加访问量）"}),
    [](const ::testing::TestParamInfo<OddReply>& param_info) {
      return std::string(param_info.param.name);
    });

// A site whose display calls fail three times in a row: the default crawl asks it nothing more
// (the next call would fail alike) and keeps the articles without a count; a call that answers
// starts the row anew. The fixed rules' crawl asks for every article.
class ScriptCountGiveUpTest : public ScriptCountWeb, public ::testing::WithParamInterface<bool> {};

TEST_P(ScriptCountGiveUpTest, ASiteWhoseCallsFailThreeTimesInARowIsNotAskedAgain) {
  const std::string host = "failing.test.edu.cn";
  mapped_hosts = {host};
  // Articles 1, 2, 4, 5 and 6 get a 404 from the display endpoint, 3 and 7 their counts.
  const std::vector<std::string> ids = {"4041", "4042", "1003", "4044", "4045", "4046", "1007"};
  std::vector<Link> links;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i].starts_with("404")) {
      endpoints.set_fault(ids[i], CountEndpoints::Fault::not_found);
    } else {
      endpoints.set_count(host, ids[i], "5" + ids[i]);
    }
    const std::string path = "/info/2/" + ids[i] + ".htm";
    const std::string title = "关于第" + std::to_string(i + 1) + "项工作安排的通知";
    serve(host, path, article_with(title, single_call(ids[i])));
    links.emplace_back(path, title, date_beside("2025-06-20"));
  }
  serve(host, "/", dated_list(links));
  RunSettings settings;
  settings.exact_rules = GetParam();

  const std::vector<ArticleRecord> records = crawl(host, settings);

  ASSERT_EQ(records.size(), ids.size());
  std::vector<std::string> counts;
  for (const ArticleRecord& record : records) counts.push_back(record.view_count);
  size_t failures = 0;
  for (const std::string& line : observer.lines) {
    failures += line.starts_with("脚本浏览量读取失败：");
  }
  EXPECT_EQ(failures, 5u);
  if (GetParam()) {
    EXPECT_THAT(counts, ::testing::ElementsAre("", "", "51003", "", "", "", "51007"));
    EXPECT_EQ(endpoints.display_requests(), 7);
  } else {
    // The seventh is not asked: the three before it failed.
    EXPECT_THAT(counts, ::testing::ElementsAre("", "", "51003", "", "", "", ""));
    EXPECT_EQ(endpoints.display_requests(), 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Crawls, ScriptCountGiveUpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "ExactRules" : "Default");
                         });

TEST_F(ScriptCountWeb, ABatchReplyServesEveryArticleItNamesOnce) {
  const std::string host = "batch.test.edu.cn";
  mapped_hosts.push_back(host);
  endpoints.set_count(host, "3001", "11");
  endpoints.set_count(host, "3002", "22");
  endpoints.set_count(host, "3003", "33");
  const auto batch = [](const std::string& ids) {
    std::string spans;
    std::string list;
    for (size_t at = 0; at < ids.size(); at += 5) {
      const std::string id = ids.substr(at, 4);
      spans += std::string(spans.empty() ? "" : ",") + "'dynclicks_u1_" + id + "'";
      list += std::string(list.empty() ? "" : ",") + id;
    }
    return "<script>_showDynClickBatch([" + spans + "],[" + list + "],\"wbnews\",55)</script>";
  };
  // The first page shows its count by a batch call that also names the second article.
  serve(host, "/info/9/3001.htm", article_with("批量显示本文与下一篇的文章", batch("3001,3002")));
  serve(host, "/info/9/3002.htm",
        article_with("单篇显示但已由上一篇读到的文章",
                     "<script>_showDynClicks(\"wbnews\", 55, 3002)</script>"));
  serve(host, "/info/9/3003.htm", article_with("批量里有已读文章的文章", batch("3001,3003")));
  serve(host, "/",
        list_page({{"/info/9/3001.htm", "批量显示本文与下一篇的文章"},
                   {"/info/9/3002.htm", "单篇显示但已由上一篇读到的文章"},
                   {"/info/9/3003.htm", "批量里有已读文章的文章"}}));

  const std::vector<ArticleRecord> records = crawl(host);

  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].view_count, "11");
  EXPECT_EQ(records[1].view_count, "22");
  EXPECT_EQ(records[2].view_count, "33");
  std::vector<std::string> display;
  for (const std::string& request : server.requests()) {
    if (request.find("dynclicks") != std::string::npos) display.push_back(request);
  }
  EXPECT_EQ(display, (std::vector<std::string>{
                         host + BATCH_PATH + "?clickids=3001,3002&owner=55&clicktype=wbnews",
                         host + BATCH_PATH + "?clickids=3003&owner=55&clicktype=wbnews"}));
}

}  // namespace
}  // namespace quorvane::testing
