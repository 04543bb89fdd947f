// The manners of the crawl's fetcher over a scripted fetcher: Retry-After, blocks, robots.txt and
// the plain-HTTP try of an address typed without a scheme.
#include "engine/run/polite_fetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/settings.h"
#include "engine/run/log_format.h"

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

// One answer of the scripted server: a page, an error status, or a failure without an answer.
struct Answer {
  // Not explicit, so scripts can be written as plain brace lists such as {503, "<p>busy</p>",
  // "1"}. An empty `answer_retry_after` stands for an answer without that header.
  Answer(long answer_status, std::string answer_body, std::string answer_retry_after = "")
      : status(answer_status),
        body(std::move(answer_body)),
        retry_after(std::move(answer_retry_after)) {}
  explicit Answer(FetchFailure no_answer) : failure(no_answer) {}
  // Stays 200 in an Answer built from a FetchFailure, so `failure` has to be looked at before the
  // status means anything.
  long status = 200;
  std::string body;
  std::string retry_after;
  std::optional<FetchFailure> failure;  // no answer at all
};

// Answers each address from its queue (the last answer repeats); unknown addresses get 404.
struct ScriptedFetcher : PageFetcher {
  // Goes through get_page() so that both ways of fetching are recorded and scripted alike.
  std::string get(const std::string& url) override { return get_page(url).text; }
  PageText get_page(const std::string& url) override {
    // Recorded before anything can throw, so failed and unknown addresses count as requests too.
    requests.push_back(url);
    times.push_back(Clock::now());
    const auto found = answers.find(url);
    // A test that scripts no robots.txt gets this 404 for it, which the fetcher takes as a site
    // without rules.
    if (found == answers.end()) throw HttpStatusError("HTTP 状态码 404", 404, "", "");
    std::deque<Answer>& queue = found->second;
    // A copy, since pop_front() below destroys the queue's first element. The queue must hold at
    // least one answer.
    const Answer answer = queue.front();
    // The last answer is kept: a script of 503 then 200 gives 503 once and 200 from then on, while
    // a single 429 is given every time.
    if (queue.size() > 1) queue.pop_front();
    if (answer.failure) throw FetchError("连接失败", *answer.failure);
    if (answer.status >= 400) {
      throw HttpStatusError("HTTP 状态码 " + std::to_string(answer.status), answer.status,
                            answer.body, answer.retry_after);
    }
    return {answer.body, url};
  }
  ScriptReply send(const ScriptRequest& request) override {
    // No time is recorded here, so `times` and `requests` share their indexes only in tests that
    // send no script request.
    requests.push_back(request.url);
    return {200, "application/json", "{}"};
  }
  void reset() {
    answers.clear();
    requests.clear();
    times.clear();
  }
  int count(const std::string& url) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), url));
  }

  std::map<std::string, std::deque<Answer>> answers;
  std::vector<std::string> requests;
  std::vector<Clock::time_point> times;
};

struct LogLines : RunObserver {
  void notify(const RunNotice& notice) override {
    // Notices that have no log text are dropped, so `lines` holds just what would be shown to the
    // user.
    if (auto line = log_message(notice)) lines.push_back(*line);
  }
  std::vector<std::string> lines;
};

// Without a trailing slash, because tests append the path. Its host also appears literally in the
// expected log lines.
const std::string SITE = "https://www.a.edu.cn";
// A page with no content except a script that sets a cookie and reloads. It is served with status
// 200 as well as 403, so the body has to give it away.
const std::string CHALLENGE =
    "<html><script>document.cookie='w=1';location.reload()</script></html>";

struct PoliteFetcherTest : ::testing::Test {
  // Fetchers made in one test share the scripted server, the manners and the log, so a second one
  // can play another source of the same run. Tests change `settings` before calling this.
  PoliteFetcher make() { return PoliteFetcher(inner, manners, log, stop, settings, {1, 1}); }

  // The error text of a fetch that must fail, and whether it was refused without a request.
  std::pair<std::string, bool> failure_of(PoliteFetcher& fetcher, const std::string& url) {
    // FetchRefused is caught first so that a refusal gives true even where it would also match
    // FetchError. An HTTP error status lands in the second handler and gives false.
    try {
      fetcher.get_page(url);
    } catch (const FetchRefused& refused) {
      return {refused.what(), true};
    } catch (const FetchError& failure) {
      return {failure.what(), false};
    }
    // Reached only when the page was delivered. The test is marked as failed but goes on, with an
    // empty text and false as the result.
    ADD_FAILURE() << "expected a failure for " << url;
    return {};
  }

  ScriptedFetcher inner;
  HostManners manners;
  LogLines log;
  std::stop_source stopper;
  // Must be declared after `stopper`, since members are initialized in order of declaration.
  std::stop_token stop = stopper.get_token();
  RunSettings settings;
};

TEST_F(PoliteFetcherTest, WaitsForRetryAfterOnceAndKeepsThePause) {
  inner.answers[SITE + "/a"] = {{503, "<p>busy</p>", "1"}, {200, "页面 A"}};
  inner.answers[SITE + "/b"] = {{200, "页面 B"}};
  PoliteFetcher fetcher = make();
  EXPECT_EQ(fetcher.get_page(SITE + "/a").text, "页面 A");
  EXPECT_EQ(fetcher.get_page(SITE + "/b").text, "页面 B");
  // robots.txt, /a, /a again, /b.
  ASSERT_EQ(inner.requests.size(), 4u);
  // Index 0 is robots.txt, 1 the 503, 2 the retry and 3 the request for /b. The first gap is the
  // wait asked for; the second shows that the pause of one second also holds for the host's next
  // page.
  EXPECT_GE(inner.times[2] - inner.times[1], std::chrono::seconds(1));
  EXPECT_GE(inner.times[3] - inner.times[2], std::chrono::seconds(1));
  // One line for two pauses: only the wait before the retry is announced.
  EXPECT_EQ(log.lines, std::vector<std::string>{
                           "服务器要求稍后再试（HTTP 503），等待 1 秒后重试：" + SITE + "/a"});
}

TEST_F(PoliteFetcherTest, FailsAsBeforeWithoutRetryAfterOrWhenTheSecondTryFails) {
  // The three scripts differ in what permits a retry: a 503 without Retry-After, a 429 with it
  // that never recovers, and a 404 whose Retry-After must be ignored.
  inner.answers[SITE + "/plain"] = {{503, "<p>busy</p>"}};
  inner.answers[SITE + "/twice"] = {{429, "<p>slow down</p>", "0"}};
  inner.answers[SITE + "/gone"] = {{404, "<p>gone</p>", "0"}};
  PoliteFetcher fetcher = make();
  EXPECT_EQ(failure_of(fetcher, SITE + "/plain"),
            std::make_pair(std::string("HTTP 状态码 503"), false));
  EXPECT_EQ(failure_of(fetcher, SITE + "/twice"),
            std::make_pair(std::string("HTTP 状态码 429"), false));
  EXPECT_EQ(failure_of(fetcher, SITE + "/gone"),
            std::make_pair(std::string("HTTP 状态码 404"), false));
  EXPECT_EQ(inner.count(SITE + "/plain"), 1);
  // The first try plus a single retry; the second 429 is then reported as it is, without another
  // round.
  EXPECT_EQ(inner.count(SITE + "/twice"), 2);
  EXPECT_EQ(inner.count(SITE + "/gone"), 1);
}

TEST_F(PoliteFetcherTest, LongWaitsAreCutAndAStopEndsTheWait) {
  settings.max_retry_wait_seconds = 30;
  // The server asks for 3600 seconds, which the setting above cuts to 30. The 200 behind it must
  // stay unused, because the stop arrives during the wait.
  inner.answers[SITE + "/a"] = {{503, "<p>busy</p>", "3600"}, {200, "页面 A"}};
  PoliteFetcher fetcher = make();
  std::thread stopping([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stopper.request_stop();
  });
  const Clock::time_point start = Clock::now();
  const auto [text, refused] = failure_of(fetcher, SITE + "/a");
  // Joined before the ASSERT below, which may leave the test early; destroying a thread that is
  // still joinable would end the process.
  stopping.join();
  // The stop comes after about 200 ms, so finishing within a second shows that the wait of 30
  // seconds was interrupted, not sat out.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(inner.count(SITE + "/a"), 1);
  EXPECT_TRUE(refused) << text;
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("等待 30 秒"), std::string::npos) << log.lines[0];
}

TEST_F(PoliteFetcherTest, ABlockedHostIsAskedNoMoreAndToldOnce) {
  // A block is recognized in three forms: the challenge with an error status, the same challenge
  // with status 200, and a 412 with a verification heading.
  const Answer answers[] = {{403, CHALLENGE}, {200, CHALLENGE}, {412, "<h1>访问验证</h1>"}};
  for (const Answer& answer : answers) {
    inner.reset();
    // A block is remembered in `manners`, so without this the next round would be refused before
    // its own answer was ever fetched.
    manners.clear();
    log.lines.clear();
    inner.answers[SITE + "/"] = {answer};
    inner.answers[SITE + "/news/"] = {{200, "新闻"}};
    PoliteFetcher fetcher = make();
    const std::string status = "站点拦截了自动访问（HTTP " + std::to_string(answer.status) + "）";
    // This address was really requested, yet the block is reported as a refusal and not as an HTTP
    // error.
    EXPECT_EQ(failure_of(fetcher, SITE + "/"), std::make_pair(status, true));
    EXPECT_EQ(failure_of(fetcher, SITE + "/news/"), std::make_pair(status, true));
    // A second source of the same run meets the same block without asking.
    PoliteFetcher other = make();
    EXPECT_EQ(failure_of(other, SITE + "/news/"), std::make_pair(status, true));
    EXPECT_EQ(other.blocked_with(), answer.status);
    // The page /news/ has a good answer ready but is not asked for by either fetcher; one request
    // was enough to learn of the block.
    EXPECT_EQ(inner.requests, (std::vector<std::string>{SITE + "/robots.txt", SITE + "/"}));
    // A single line, although two fetchers refused three addresses between them.
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"站点拦截了自动访问（HTTP " + std::to_string(answer.status) +
                                       "），本次采集不再访问：www.a.edu.cn"});
  }
}

struct RobotsCase {
  std::string name;
  Answer robots;
  bool news_kept_out;
};

TEST_F(PoliteFetcherTest, ReadsRobotsTxtOncePerHost) {
  // Only the first case has usable rules. A missing or unreachable file, rules inside an HTML
  // page, and a file padded with 5 << 20 (5,242,880) extra characters all leave the site open.
  const RobotsCase cases[] = {
      {"rules", {200, "User-agent: *\nDisallow: /news/\n"}, true},
      {"missing", {404, "<p>not found</p>"}, false},
      {"unreachable", Answer(FetchFailure::connection), false},
      {"html",
       {200, "<!DOCTYPE html><html><body>User-agent: *<br>Disallow: /news/</body></html>"},
       false},
      {"too large", {200, "User-agent: *\nDisallow: /news/\n" + std::string(5 << 20, '#')}, false},
  };
  for (const RobotsCase& c : cases) {
    inner.reset();
    manners.clear();
    log.lines.clear();
    inner.answers[SITE + "/robots.txt"] = {c.robots};
    inner.answers[SITE + "/news/1.htm"] = {{200, "新闻"}};
    inner.answers[SITE + "/news/2.htm"] = {{200, "新闻"}};
    inner.answers[SITE + "/about.htm"] = {{200, "关于"}};
    PoliteFetcher fetcher = make();
    // Outside /news/, so it is allowed in every case; fetching it first makes the fetcher read
    // robots.txt before the news pages are tried.
    EXPECT_EQ(fetcher.get_page(SITE + "/about.htm").text, "关于") << c.name;
    for (const std::string& page : {SITE + "/news/1.htm", SITE + "/news/2.htm"}) {
      if (c.news_kept_out) {
        EXPECT_TRUE(failure_of(fetcher, page).second) << c.name;
      } else {
        EXPECT_EQ(fetcher.get_page(page).text, "新闻") << c.name;
      }
    }
    // Holds for the failing cases too: a robots.txt that could not be read is not asked for again
    // with the next page.
    EXPECT_EQ(inner.count(SITE + "/robots.txt"), 1) << c.name;
    EXPECT_EQ(inner.count(SITE + "/news/1.htm"), c.news_kept_out ? 0 : 1) << c.name;
    // Both news pages are refused but only the first is logged, together with the rule that
    // matched.
    const std::vector<std::string> told =
        c.news_kept_out ? std::vector<std::string>{"网站 robots.txt 不允许访问，不获取：www.a.edu.cn | "
                                                   "Disallow: /news/ | " +
                                                   SITE + "/news/1.htm"}
                        : std::vector<std::string>{};
    EXPECT_EQ(log.lines, told) << c.name;
  }
}

TEST_F(PoliteFetcherTest, IgnoringRobotsAsksForNothingMore) {
  settings.obey_robots = false;
  // This rule would shut out the whole site if it were read, so getting the home page shows that
  // the setting wins.
  inner.answers[SITE + "/robots.txt"] = {{200, "User-agent: *\nDisallow: /\n"}};
  inner.answers[SITE + "/"] = {{200, "首页"}};
  PoliteFetcher fetcher = make();
  EXPECT_EQ(fetcher.get_page(SITE + "/").text, "首页");
  EXPECT_EQ(inner.requests, std::vector<std::string>{SITE + "/"});
}

TEST_F(PoliteFetcherTest, KeepsTheCrawlDelayCappedAndSaysSo) {
  settings.max_crawl_delay_seconds = 1;
  inner.answers[SITE + "/robots.txt"] = {{200, "User-agent: *\nCrawl-delay: 45\n"}};
  inner.answers[SITE + "/a"] = {{200, "A"}};
  inner.answers[SITE + "/b"] = {{200, "B"}};
  PoliteFetcher fetcher = make();
  fetcher.get_page(SITE + "/a");
  fetcher.get_page(SITE + "/b");
  // The requests are robots.txt, /a and /b, so the gap checked below lies between the two pages.
  ASSERT_EQ(inner.times.size(), 3u);
  EXPECT_GE(inner.times[2] - inner.times[1], std::chrono::seconds(1));
  // The upper bound shows that the cap of 1 second was used and not the 45 seconds the site asks
  // for.
  EXPECT_LT(inner.times[2] - inner.times[1], std::chrono::seconds(5));
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"遵守网站 robots.txt 的访问间隔：www.a.edu.cn | "
                                     "每次请求间隔 1 秒（网站要求 45 秒，最多等 1 秒）"});
}

struct SchemeCase {
  std::string name;
  Answer https;
  bool downgraded;
};

TEST_F(PoliteFetcherTest, TriesPlainHttpOnlyWhenHttpsFoundNoTlsServer) {
  // Keeps robots.txt out of the request counts below, which are then just the tries of the start
  // address.
  settings.obey_robots = false;
  const SchemeCase cases[] = {
      {"no TLS server", Answer(FetchFailure::connection), true},
      {"bad certificate", Answer(FetchFailure::certificate), false},
      {"HTTP status", {500, "<p>error</p>"}, false},
      {"other failure", Answer(FetchFailure::other), false},
      {"answers", {200, "安全首页"}, false},
  };
  for (const SchemeCase& c : cases) {
    inner.reset();
    log.lines.clear();
    inner.answers[SITE + "/"] = {c.https};
    // Scripted in every case, so a wrong switch to plain HTTP would succeed and be visible in the
    // text and the count.
    inner.answers["http://www.a.edu.cn/"] = {{200, "首页"}};
    PoliteFetcher fetcher = make();
    // Settling already fetches the page. With no TLS server it tries https, then http, and returns
    // the http address; otherwise it returns the address it was given.
    const std::string start = fetcher.settle_start(SITE + "/");
    EXPECT_EQ(start, c.downgraded ? "http://www.a.edu.cn/" : SITE + "/") << c.name;
    // The crawl's first request of the start address takes what was fetched, or its failure.
    std::string text;
    try {
      text = fetcher.get(start);
    } catch (const FetchError&) {
      text = "<failed>";
    }
    // `failure` is checked as well as the status, because an Answer without a reply still carries
    // status 200.
    EXPECT_EQ(text, c.downgraded                                ? "首页"
                    : c.https.status == 200 && !c.https.failure ? "安全首页"
                                                                : "<failed>")
        << c.name;
    // Two requests after a switch, otherwise one: get() above adds none, since it hands out the
    // page or the failure kept from settle_start().
    EXPECT_EQ(inner.requests.size(), c.downgraded ? 2u : 1u) << c.name;
    EXPECT_EQ(log.lines, c.downgraded ? std::vector<std::string>{"该网址不支持 HTTPS，改用 HTTP："
                                                                 "http://www.a.edu.cn/"}
                                      : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
}  // namespace quorvane
