// SimpleHttp::send, the one request a page's script makes for its count: GET or an empty POST
// with the page as referrer and the same cookies, time-outs and size cap as a page; no redirect
// followed; any status returned; and the client fetches pages as before afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/fetch/simple_http.h"
#include "loopback_server.h"

namespace quorvane {
namespace {

using testing::LoopbackServer;

constexpr const char* HTML_UTF8 = "text/html; charset=utf-8";

// Echoes what the request carried: method, body length, referrer and cookies.
void echo_request(const httplib::Request& req, httplib::Response& res) {
  // The fields are joined with "|" in a fixed order, so an absent header shows as an empty field.
  // The body size and the Content-Length header are separate: an empty POST gives "0|0", a GET
  // without the header gives "0|".
  res.set_content(req.method + "|" + std::to_string(req.body.size()) + "|" +
                      req.get_header_value("Content-Length") + "|" +
                      req.get_header_value("Referer") + "|" + req.get_header_value("Cookie"),
                  HTML_UTF8);
}

// Each test gets a fresh server with the same routes. /page is the one that sets a cookie, so
// tests that skip it expect an empty cookie field.
class ScriptRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "sid=s1; Path=/");
      res.set_content("page", HTML_UTF8);
    });
    // Registered for both methods, so the echoed method shows which one was really used.
    server.routes().Get("/echo", echo_request);
    server.routes().Post("/echo", echo_request);
    server.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/echo", 302);
    });
    server.routes().Post("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/echo", 302);
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>gone</html>", HTML_UTF8);
    });
    server.start();
  }

  // Counts the logged requests for exactly this path. Entries are compared as host plus path
  // without the port, and each match adds 1.
  int requests_for(const std::string& path) {
    int n = 0;
    for (const std::string& r : server.requests()) n += r == "127.0.0.1" + path;
    return n;
  }

  LoopbackServer server;
};

TEST_F(ScriptRequestTest, CarriesMethodRefererAndThePagesCookies) {
  SimpleHttp http;
  // Fetched first so that the client holds the sid cookie, which the later requests must carry.
  http.get(server.url("/page"));
  const std::string page = server.url("/page");

  const ScriptReply posted = http.send({RequestMethod::post, server.url("/echo"), page});
  EXPECT_EQ(posted.status, 200);
  EXPECT_EQ(posted.content_type, HTML_UTF8);
  // The POST has no body but still states a Content-Length of 0, which is why both fields read 0.
  EXPECT_EQ(posted.text, "POST|0|0|" + page + "|sid=s1");

  const ScriptReply got = http.send({RequestMethod::get, server.url("/echo"), page});
  EXPECT_EQ(got.text, "GET|0||" + page + "|sid=s1");

  // A page fetched afterwards is a plain GET without the script's referrer.
  EXPECT_EQ(http.get(server.url("/echo")), "GET|0|||sid=s1");
  // Pages and script requests share one counter: /page, the two sends and the final /echo make
  // four.
  EXPECT_EQ(http.stats().requests, 4);
  EXPECT_EQ(http.stats().failures, 0);
}

TEST_F(ScriptRequestTest, ARedirectIsReturnedNotFollowedAndPagesStillFollowThem) {
  SimpleHttp http;
  for (RequestMethod method : {RequestMethod::get, RequestMethod::post}) {
    const ScriptReply reply = http.send({method, server.url("/moved"), ""});
    EXPECT_EQ(reply.status, 302);
  }
  // Checked before the page fetch below, which does follow the redirect and brings the count to
  // exactly 1.
  EXPECT_EQ(requests_for("/echo"), 0);
  EXPECT_EQ(http.get(server.url("/moved")), "GET|0|||");
  EXPECT_EQ(requests_for("/echo"), 1);
}

// The status and the body of a 404 both reach the caller, and the failure counter stays at 0.
TEST_F(ScriptRequestTest, AnErrorStatusIsAReplyNotAFailure) {
  SimpleHttp http;
  const ScriptReply reply = http.send({RequestMethod::get, server.url("/missing"), ""});
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.text, "<html>gone</html>");
  EXPECT_EQ(http.stats().failures, 0);
}

// Runs three requests through one client, each breaking a different limit: a 3-second answer
// against a 1-second time-out, 4096 bytes against a cap of 1024, and an address that is not http
// or https.
TEST(ScriptRequest, KeepsTheClientsTimeOutSizeCapAndAddressRules) {
  LoopbackServer server;
  server.routes().Post("/late", [&](const httplib::Request&, httplib::Response& res) {
    server.pause(std::chrono::milliseconds(3000));
    res.set_content("1", "text/plain");
  });
  server.routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, '7'), "text/plain");
  });
  server.start();
  HttpOptions options;
  options.timeout_seconds = 1;
  options.max_body_bytes = 1024;
  SimpleHttp http(options);

  // Turns the outcome into text, so that a request that unexpectedly succeeds shows up as "no
  // failure" in the comparison.
  const auto failure_of = [&](const ScriptRequest& request) -> std::string {
    try {
      http.send(request);
    } catch (const FetchError& error) {
      return error.what();
    }
    return "no failure";
  };
  EXPECT_EQ(failure_of({RequestMethod::post, server.url("/late"), ""}),
            "等待数据超时（超过 1 秒）");
  EXPECT_EQ(failure_of({RequestMethod::get, server.url("/big"), ""}), "页面过大（超过 1024 字节）");
  EXPECT_TRUE(failure_of({RequestMethod::get, "file:///etc/hostname", ""}).starts_with("不支持"));
  // The rejected file address counts as a failure too, alongside the time-out and the oversized
  // body.
  EXPECT_EQ(http.stats().failures, 3);
}

}  // namespace
}  // namespace quorvane
