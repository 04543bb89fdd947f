// Whole runs over loopback sites that answer as school sites behind firewalls, with robots.txt
// and plain HTTP only do: what the run asks of them, what it logs and the records it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/input_entries.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "engine/run/log_format.h"
#include "engine_fixture.h"
#include "loopback_server.h"
#include "school_site_pages.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Notices for which log_message gives no text leave no trace here, so the tests see the log as a
// reader of it would.
struct LogLines : RunObserver {
  void notify(const RunNotice& notice) override {
    if (auto line = log_message(notice)) lines.push_back(*line);
  }
  // Compares whole lines; a line that ends in a varying detail needs has_part.
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool has_part(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }
  std::vector<std::string> lines;
};

// A school site: a home page with a news and a notice column, recent articles in each. Returns
// the home page.
std::string add_school_site(LoopbackServer& server) {
  // The dates below lie 6 to 9 days before the clock that run() sets (2026-12-17), well inside its
  // 30 days, so all four articles count as recent. The home page and the column lists show the
  // same four, and a full run must still make four records, not eight.
  const SchoolSite site("", {{"/xwzx/index.htm", "新闻中心"}, {"/tzgg/index.htm", "通知公告"}});
  const ListEntry news[] = {{"/xwzx/2.htm", "学校举行科技节活动", "2026-12-10"},
                            {"/xwzx/1.htm", "我校召开期末教学工作会议", "2026-12-08"}};
  const ListEntry notices[] = {{"/tzgg/2.htm", "关于寒假放假安排的通知", "2026-12-11"},
                               {"/tzgg/1.htm", "关于开展校园安全检查的通知", "2026-12-09"}};
  const std::string home = site.home({{"新闻中心", {news[0], news[1]}, "/xwzx/index.htm"},
                                      {"通知公告", {notices[0], notices[1]}, "/tzgg/index.htm"}});
  server.add("127.0.0.1", "/", {200, home});
  server.add("127.0.0.1", "/xwzx/index.htm", {200, site.list("新闻中心", {news[0], news[1]})});
  server.add("127.0.0.1", "/tzgg/index.htm",
             {200, site.list("通知公告", {notices[0], notices[1]})});
  for (const ListEntry& entry : news) {
    server.add("127.0.0.1", entry.path, {200, site.article({entry.title, entry.date})});
  }
  for (const ListEntry& entry : notices) {
    server.add("127.0.0.1", entry.path,
               {200, site.article({entry.title, entry.date, "12", "通知公告"})});
  }
  return home;
}

// The server is left unstarted: each test first adds its pages, then starts it, and only then
// builds addresses, since they contain the port.
struct PoliteRun : ::testing::Test {
  // Overwrites the caller's days with 30 and fixes the engine's date, so what counts as recent
  // does not depend on the day the tests run. The other settings pass through unchanged.
  RunResult run(const std::string& input, RunSettings settings = {}) {
    settings.days = 30;
    engine.set_clock([] { return at(2026, 12, 17, 10); });
    return engine.collect(parse_input_entries(input), settings);
  }

  std::vector<std::string> asked() { return server.requests(); }
  bool asked_path(const std::string& prefix) {
    const std::vector<std::string> all = asked();
    return std::any_of(all.begin(), all.end(), [&](const std::string& request) {
      return request.starts_with("127.0.0.1" + prefix);
    });
  }

  // The engine is built from http and log, so both must stay declared before it. Its third
  // argument is a loopback address too, which keeps a run on this machine.
  LoopbackServer server;
  SimpleHttp http;
  LogLines log;
  CollectionEngine engine{http, log, "http://127.0.0.1:9"};
};

// The server speaks plain HTTP only, so the HTTPS attempt gets no TLS answer. That failure,
// together with the missing scheme, is what permits the fallback.
TEST_F(PoliteRun, AnAddressWithoutSchemeFallsBackToPlainHttp) {
  add_school_site(server);
  server.start();
  const std::string typed = "127.0.0.1:" + std::to_string(server.port()) + "/";
  const RunResult result = run("学校A " + typed);
  EXPECT_TRUE(log.has("该网址不支持 HTTPS，改用 HTTP：http://" + typed))
      << ::testing::PrintToString(log.lines);
  ASSERT_EQ(result.records.size(), 4u) << ::testing::PrintToString(log.lines);
  for (const ArticleRecord& record : result.records) {
    EXPECT_EQ(record.source_url, "http://" + typed);
    // Nine bytes are the three characters of 已抓到 in UTF-8, three bytes each; the status may go on
    // with a remark in brackets.
    EXPECT_EQ(record.status.substr(0, 9), "已抓到");
  }
  // The same address typed with https:// is never downgraded.
  log.lines.clear();
  // Engine and server are those of the first run, so this also shows that the earlier fallback
  // does not carry over to an address with an explicit scheme. The log had to be emptied, or the
  // first run's line would still match.
  const RunResult typed_https = run("学校A https://" + typed);
  EXPECT_FALSE(log.has_part("改用 HTTP"));
  EXPECT_TRUE(log.has_part("页面获取失败：https://" + typed + " | 安全连接失败"))
      << ::testing::PrintToString(log.lines);
  // An entry that yields no article still gets one record, a placeholder with the reason in its
  // status.
  ASSERT_EQ(typed_https.records.size(), 1u);
  EXPECT_EQ(typed_https.records[0].status, "未抓到有效文章");
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// Typed without a scheme as in the test above, but here the server does answer on TLS, with a
// self-signed certificate. The run must report that and not try plain HTTP.
TEST_F(PoliteRun, ABadCertificateIsAnAnswerNotADowngrade) {
  const std::string tls = std::string(QUORVANE_TEST_DATA) + "/fetch/tls/";
  LoopbackServer secure(tls + "cert.pem", tls + "key.pem");
  // The full site stands behind the certificate, so a run that accepted it would make four records
  // in place of the single placeholder expected below.
  add_school_site(secure);
  secure.start();
  const std::string typed = "127.0.0.1:" + std::to_string(secure.port()) + "/";
  const RunResult result = run("学校A " + typed);
  EXPECT_FALSE(log.has_part("改用 HTTP"));
  EXPECT_TRUE(log.has_part("页面获取失败：https://" + typed + " | 自签名证书"))
      << ::testing::PrintToString(log.lines);
  ASSERT_EQ(result.records.size(), 1u);
}
#endif

TEST_F(PoliteRun, RetryAfterIsWaitedOnceAndAStopEndsTheWait) {
  // A home page without links: the run asks nothing after it.
  const std::string home = "<html><body><p>欢迎访问示范中学</p></body></html>";
  std::vector<Clock::time_point> home_asked;
  std::mutex mutex;
  // The handler runs on the server's own threads, hence the mutex. The time is stored before the
  // size is tested, so size 1 means the first request: it gets the 503, later ones the page.
  server.routes().Get("/", [&, home](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex);
    home_asked.push_back(Clock::now());
    if (home_asked.size() == 1) {
      response.status = 503;
      response.set_header("Retry-After", "2");
      response.set_content("<p>服务器繁忙</p>", "text/html; charset=utf-8");
      return;
    }
    response.set_content(home, "text/html; charset=utf-8");
  });
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
    response.status = 429;
    response.set_header("Retry-After", "60");
  });
  server.start();
  const RunResult result = run(server.url("/"));
  ASSERT_EQ(home_asked.size(), 2u);
  // Both times are taken in the handler on a steady clock, so the gap is what the server saw and a
  // change of the system time cannot distort it.
  EXPECT_GE(home_asked[1] - home_asked[0], std::chrono::seconds(2));
  EXPECT_TRUE(log.has("服务器要求稍后再试（HTTP 503），等待 2 秒后重试：" + server.url("/")));
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].status, "未抓到有效文章");

  // Asked to wait a minute, the run stops within a second of the stop.
  home_asked.clear();
  std::stop_source stopper;
  engine.set_stop_token(stopper.get_token());
  // The stop has to come from another thread, because run() blocks this one during the wait.
  std::thread stopping([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stopper.request_stop();
  });
  const Clock::time_point start = Clock::now();
  // The server's log goes on from the first run, so only the growth from here belongs to the
  // stopped run.
  const std::size_t asked_before = asked().size();
  // The second line is never reached.
  const RunResult stopped = run(server.url("/slow") + "\n学校B " + server.url("/"));
  stopping.join();
  // The limit is the 300 ms before the stop plus one second to react, far below the 60 seconds the
  // server asked for.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1) + std::chrono::milliseconds(300));
  EXPECT_EQ(stopped.end, RunEnd::stopped) << ::testing::PrintToString(log.lines);
  // robots.txt is counted although the first run had already read it from this host: each run asks
  // for it anew.
  EXPECT_EQ(asked().size(), asked_before + 2);  // robots.txt and /slow, once
}

// Crawled at once with a site that asks it to wait, another site is read meanwhile.
TEST_F(PoliteRun, OtherSitesGoOnDuringAWaitOfAParallelRun) {
  LoopbackServer busy;
  std::mutex mutex;
  std::vector<Clock::time_point> busy_home;
  // One mutex guards the data of both servers' handlers, busy_home here and last_other below, as
  // the two sites are read at the same time.
  busy.routes().Get("/", [&](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex);
    busy_home.push_back(Clock::now());
    response.status = busy_home.size() == 1 ? 503 : 200;
    if (busy_home.size() == 1) response.set_header("Retry-After", "2");
    response.set_content("<html><body><p>欢迎</p></body></html>", "text/html; charset=utf-8");
  });
  busy.start();
  add_school_site(server);
  Clock::time_point last_other{};
  // Runs for every response of the ordinary site, so after the run last_other holds the time of
  // its last answer.
  server.routes().set_post_routing_handler([&](const httplib::Request&, httplib::Response&) {
    std::lock_guard lock(mutex);
    last_other = Clock::now();
  });
  server.start();
  // Gives each caller a client of its own, so that sources read side by side need not share the
  // fixture's single http.
  engine.set_fetcher_factory([] { return std::make_unique<SimpleHttp>(); });
  RunSettings settings;
  settings.parallel_sources = 2;
  // The busy site comes first on purpose. Read one after the other, its wait would be over before
  // the other site was asked anything, and the comparison with busy_home[1] would fail. The two
  // sites differ only in their port.
  const RunResult result = run(busy.url("/") + "\n" + server.url("/"), settings);
  ASSERT_EQ(busy_home.size(), 2u);
  EXPECT_GE(busy_home[1] - busy_home[0], std::chrono::seconds(2));
  EXPECT_LT(last_other, busy_home[1]);
  // Four articles of the ordinary site and one placeholder for the busy one, whose page has no
  // links.
  EXPECT_EQ(result.records.size(), 5u);
}

TEST_F(PoliteRun, AChallengedHostIsAskedAtMostTwiceAndItsPlaceholderSaysWhy) {
  // The pattern matches every path, robots.txt included, so that request counts towards the limit
  // of two as well.
  server.routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.status = 403;
    response.set_content(
        "<html><head><script>document.cookie='acw=1';location.reload();</script></head></html>",
        "text/html");
  });
  server.start();
  // Two sources on the same host, in two entries.
  const RunResult result =
      run(server.url("/") + "\n学校B " + server.url("/index.htm") + "\n", RunSettings{});
  EXPECT_LE(asked().size(), 2u) << ::testing::PrintToString(asked());
  ASSERT_EQ(result.records.size(), 2u);
  for (const ArticleRecord& record : result.records) {
    EXPECT_EQ(record.status, "站点拦截了自动访问（HTTP 403）");
  }
  // Two sources get the reason in their records, but the log tells of the block once for the host.
  EXPECT_EQ(std::count_if(
                log.lines.begin(), log.lines.end(),
                [](const std::string& line) { return line.find("站点拦截") != std::string::npos; }),
            1);
  EXPECT_FALSE(log.has_part("页面获取失败"));
}

struct RobotsRunCase {
  bool exact_rules;
  bool obey_robots;
};

TEST_F(PoliteRun, RobotsTxtKeepsTheRunOutOfTheNewsColumnUnlessIgnored) {
  add_school_site(server);
  // The rule covers the column page and its two articles. The home page links those articles
  // directly, so skipping the column alone would not be enough.
  server.add("127.0.0.1", "/robots.txt", {200, "User-agent: *\nDisallow: /xwzx/\n", "text/plain"});
  server.start();
  // Each pair is exact_rules, obey_robots: obeying and ignoring must act alike under both sets of
  // rules.
  for (const RobotsRunCase c : {RobotsRunCase{false, true}, RobotsRunCase{false, false},
                                RobotsRunCase{true, true}, RobotsRunCase{true, false}}) {
    LoopbackServer& site = server;
    // The server's log grows over all four runs; the requests of this one start at this index.
    const std::size_t before = site.requests().size();
    log.lines.clear();
    RunSettings settings;
    settings.exact_rules = c.exact_rules;
    settings.obey_robots = c.obey_robots;
    const RunResult result = run(server.url("/"), settings);
    const std::vector<std::string> all = site.requests();
    const std::vector<std::string> this_run(all.begin() + static_cast<long>(before), all.end());
    const bool news_asked = std::any_of(this_run.begin(), this_run.end(), [](const std::string& r) {
      return r.starts_with("127.0.0.1/xwzx/");
    });
    const bool robots_asked =
        std::any_of(this_run.begin(), this_run.end(),
                    [](const std::string& r) { return r == "127.0.0.1/robots.txt"; });
    const std::string label = std::string(c.exact_rules ? "exact" : "default") +
                              (c.obey_robots ? " obeying" : " ignoring");
    EXPECT_EQ(news_asked, !c.obey_robots) << label << ::testing::PrintToString(this_run);
    // A run that ignores robots.txt does not even request it.
    EXPECT_EQ(robots_asked, c.obey_robots) << label;
    const bool news_kept =
        std::any_of(result.records.begin(), result.records.end(), [](const ArticleRecord& record) {
          return record.article_url.find("/xwzx/") != std::string::npos;
        });
    EXPECT_EQ(news_kept, !c.obey_robots) << label;
    // The notice article must be there in every case, so a run that found nothing at all cannot
    // pass as one that kept out of the news.
    EXPECT_TRUE(std::any_of(result.records.begin(), result.records.end(),
                            [](const ArticleRecord& record) {
                              return record.article_url.find("/tzgg/2.htm") != std::string::npos;
                            }))
        << label;
    // Checked both ways: the line, with the host, port and matching rule, appears when obeying and
    // is absent when ignoring.
    EXPECT_EQ(log.has_part("网站 robots.txt 不允许访问，不获取：127.0.0.1:" +
                           std::to_string(server.port()) + " | Disallow: /xwzx/"),
              c.obey_robots)
        << label << ::testing::PrintToString(log.lines);
  }
}

TEST_F(PoliteRun, AStartPageKeptOutGetsAPlaceholderSayingWhy) {
  add_school_site(server);
  server.add("127.0.0.1", "/robots.txt", {200, "User-agent: *\nDisallow: /\n", "text/plain"});
  server.start();
  const RunResult result = run(server.url("/"));
  ASSERT_EQ(result.records.size(), 1u);
  EXPECT_EQ(result.records[0].status, "网站 robots.txt 不允许访问入口页");
  EXPECT_NE(result.records[0].note.find("Disallow: /"), std::string::npos);
  // The whole request log is compared: the home page itself was never asked for.
  EXPECT_EQ(asked(), std::vector<std::string>{"127.0.0.1/robots.txt"});
}

}  // namespace
}  // namespace quorvane::testing
