// SimpleHttp against servers the tests start on 127.0.0.1: cookies, headers, redirects, status,
// addresses, connection reuse.
#include "engine/fetch/simple_http.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "loopback_server.h"
#include "test_files.h"
#include "test_sockets.h"

namespace quorvane {
namespace {

using testing::LoopbackServer;

// Tests that need a server start their own and drive a fresh SimpleHttp against it, with the
// routes registered before start(). Handlers write the cookies, headers or path they received into
// the body, so what get() returns shows what was actually sent. Failures go through
// fetch_error_text, which turns a FetchError into its message for comparison with the expected
// Chinese wording; rewording a message therefore breaks tests here. What no body can show, such as
// the number of connections opened, is read from stats(). The option and resolve-entry tests need
// no server.
constexpr const char* HTML_UTF8 = "text/html; charset=utf-8";

// ADD_FAILURE marks the test failed but lets it go on, which a function returning a value needs,
// since the ASSERT_ macros return void. A get() that succeeds therefore yields an empty string
// here. Exceptions other than FetchError are not caught and reach GoogleTest.
std::string fetch_error_text(SimpleHttp& http, const std::string& url) {
  try {
    http.get(url);
  } catch (const FetchError& error) {
    return error.what();
  }
  ADD_FAILURE() << "expected a FetchError for " << url;
  return {};
}

TEST(SimpleHttpCookies, CookieSetByOneResponseIsSentWithTheNext) {
  LoopbackServer server;
  server.routes().Get("/set", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "sid=abc123; Path=/");
    res.set_content("ok", HTML_UTF8);
  });
  server.routes().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  // A missing header reads as an empty string in httplib, so an empty body means no cookie was
  // sent. Asking before /set shows that the later cookie comes from that response.
  EXPECT_EQ(http.get(server.url("/echo")), "");
  http.get(server.url("/set"));
  // Only the name=value pair travels back; Path=/ tells the client where the cookie applies and is
  // not sent.
  EXPECT_EQ(http.get(server.url("/echo")), "sid=abc123");
  // Another fetcher has its own store, which starts empty.
  SimpleHttp other;
  EXPECT_EQ(other.get(server.url("/echo")), "");
}

TEST(SimpleHttpCookies, CookieSetOnARedirectHopReachesTheTarget) {
  LoopbackServer server;
  server.routes().Get("/login", [](const httplib::Request&, httplib::Response& res) {
    // The cookie stands on the 302 itself, so the client has to store it before it follows the
    // redirect inside the same get().
    res.set_header("Set-Cookie", "session=hop; Path=/");
    res.set_redirect("/echo", 302);
  });
  server.routes().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  EXPECT_EQ(http.get(server.url("/login")), "session=hop");
}

TEST(SimpleHttpHeaders, SendsTheBrowserUserAgentAndOffersCompression) {
  LoopbackServer server;
  server.routes().Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(
        req.get_header_value("User-Agent") + "\n" + req.get_header_value("Accept-Encoding"),
        HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  const std::string echoed = http.get(server.url("/headers"));
  const size_t newline = echoed.find('\n');
  // A fatal check, because without the newline the two header values below could not be told
  // apart.
  ASSERT_NE(newline, std::string::npos);
  EXPECT_EQ(echoed.substr(0, newline), USER_AGENT);
  // The search starts at the newline so that a match inside the user agent cannot count.
  EXPECT_NE(echoed.find("gzip", newline), std::string::npos);
  EXPECT_NE(echoed.find("deflate", newline), std::string::npos);
}

TEST(SimpleHttpRedirects, FollowsRedirectsAndReturnsTheFinalBodyUntouched) {
  // The links are relative on purpose: resolving them against the final address, or re-encoding
  // the text, would change the body and fail the comparison.
  const std::string page = "<a href=\"next.htm\">下一篇</a><a href=\"../list.htm\">返回</a>";
  LoopbackServer server;
  for (int status : {301, 302, 303, 307, 308}) {
    server.routes().Get("/old/" + std::to_string(status),
                        [status](const httplib::Request&, httplib::Response& res) {
                          // The relative target is resolved against the address that sent it: from
                          // /old/301, ".." leads to the root, which gives /new/page.htm.
                          res.set_redirect("../new/page.htm", status);
                        });
  }
  // The handler holds page by reference; page is declared before the server and so outlives it.
  server.routes().Get("/new/page.htm", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(page, HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  for (int status : {301, 302, 303, 307, 308}) {
    const FetchedPage fetched = http.fetch(server.url("/old/" + std::to_string(status)));
    EXPECT_EQ(fetched.body.text, page) << status;
    EXPECT_EQ(fetched.status, 200) << status;
    EXPECT_EQ(fetched.final_url, server.url("/new/page.htm")) << status;
  }
}

// /hop/N redirects to /hop/N-1; /hop/0 answers.
void add_redirect_chain(LoopbackServer& server) {
  // The pattern admits digits only, so matches[1] is a number stoi can read. /hop/3 passes through
  // 2 and 1 to 0, which is three redirects before the answer.
  server.routes().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    const int left = std::stoi(req.matches[1]);
    if (left == 0) {
      res.set_content("end of chain", HTML_UTF8);
    } else {
      res.set_redirect("/hop/" + std::to_string(left - 1), 302);
    }
  });
}

TEST(SimpleHttpRedirects, RedirectCapAllowsExactlyTheLimit) {
  LoopbackServer server;
  add_redirect_chain(server);
  server.start();
  HttpOptions options;
  options.max_redirects = 3;
  SimpleHttp http(options);
  // Three redirects equal the cap and pass. /hop/4 needs a fourth and fails, with the configured
  // cap named in the message.
  EXPECT_EQ(http.get(server.url("/hop/3")), "end of chain");
  EXPECT_EQ(fetch_error_text(http, server.url("/hop/4")), "重定向次数过多（超过 3 次）");
}

TEST(SimpleHttpRedirects, RedirectLoopFails) {
  LoopbackServer server;
  server.routes().Get("/loop", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/loop", 302);
  });
  server.start();
  SimpleHttp http;
  // No options are given, so the default cap of 30 applies and shows up in the text.
  EXPECT_EQ(fetch_error_text(http, server.url("/loop")), "重定向次数过多（超过 30 次）");
}

// The parameter is the redirect target. The first request is plain http, so the refusal has to
// come from checking the target's scheme as well as the starting address.
class RedirectToOtherScheme : public ::testing::TestWithParam<std::string> {};

TEST_P(RedirectToOtherScheme, Fails) {
  LoopbackServer server;
  const std::string target = GetParam();
  server.routes().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(target, 302);
  });
  server.start();
  SimpleHttp http;
  const std::string text = fetch_error_text(http, server.url("/away"));
  EXPECT_TRUE(text.starts_with("不支持的协议")) << text;
}

INSTANTIATE_TEST_SUITE_P(SimpleHttpRedirects, RedirectToOtherScheme,
                         ::testing::Values("file:///etc/passwd", "ftp://127.0.0.1/",
                                           "gopher://127.0.0.1/", "dict://127.0.0.1/",
                                           "scp://127.0.0.1/x"));

struct StatusCase {
  int status;
  bool fails;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.status;
}

class ResponseStatus : public ::testing::TestWithParam<StatusCase> {};

// The same complete page is sent with every status, so only the status can decide the outcome.
TEST_P(ResponseStatus, From400To599FailsWhateverTheBody) {
  LoopbackServer server;
  const int status = GetParam().status;
  server.routes().Get("/page", [status](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content("<html><title>学校新闻</title></html>", HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  if (GetParam().fails) {
    EXPECT_EQ(fetch_error_text(http, server.url("/page")), "HTTP 状态码 " + std::to_string(status));
  } else {
    EXPECT_EQ(http.fetch(server.url("/page")).status, status);
  }
}

// 399 and 400 stand on either side of the boundary: the first is returned as a page, the second
// raises an error. 599 is the top of the failing range.
INSTANTIATE_TEST_SUITE_P(SimpleHttp, ResponseStatus,
                         ::testing::Values(StatusCase{200, false}, StatusCase{203, false},
                                           StatusCase{399, false}, StatusCase{400, true},
                                           StatusCase{404, true}, StatusCase{500, true},
                                           StatusCase{503, true}, StatusCase{599, true}));

TEST(SimpleHttp, RedirectEndingInNotFoundFails) {
  LoopbackServer server;
  server.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/gone", 301);
  });
  server.start();  // /gone has no route: 404
  SimpleHttp http;
  // The status that counts is the one at the end of the chain; the 301 before it is no failure.
  EXPECT_EQ(fetch_error_text(http, server.url("/moved")), "HTTP 状态码 404");
}

// An address and the complete message it must produce, not just the start of one.
struct BadAddress {
  std::string url;
  std::string text;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const BadAddress& c, std::ostream* os) {
  *os << c.url;
}

class UnusableAddress : public ::testing::TestWithParam<BadAddress> {};

// A refused address still counts as a failure in the statistics, though no connection is opened
// for it.
TEST_P(UnusableAddress, FailsWithoutSending) {
  SimpleHttp http;
  EXPECT_EQ(fetch_error_text(http, GetParam().url), GetParam().text);
  EXPECT_EQ(http.stats().connections_opened, 0);
  EXPECT_EQ(http.stats().failures, 1);
}

INSTANTIATE_TEST_SUITE_P(
    SimpleHttp, UnusableAddress,
    ::testing::Values(
        BadAddress{"ftp://127.0.0.1/x", "不支持的协议：ftp（只获取 http 和 https）"},
        BadAddress{"FILE:///etc/passwd", "不支持的协议：file（只获取 http 和 https）"},
        BadAddress{"javascript:void(0)", "不支持的协议：javascript（只获取 http 和 https）"},
        BadAddress{"127.0.0.1/x", "不是 http 或 https 地址"},
        BadAddress{"", "不是 http 或 https 地址"}, BadAddress{"http:///x.html", "地址缺少主机名"},
        BadAddress{"https://user@:80/", "地址缺少主机名"},
        BadAddress{"http:x.html", "地址缺少主机名"},
        BadAddress{"http://a.edu.cn/\nx", "地址含有控制字符"}));

TEST(SimpleHttp, NonAsciiPathIsSentPercentEncoded) {
  LoopbackServer server;
  server.routes().Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.path + "|" + req.get_param_value("q"), HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  // httplib decodes the path and the query before the handler sees them, so the echo shows the
  // original characters, the space included.
  EXPECT_EQ(http.get(server.url("/新闻 公告/列表.htm?q=学校")), "/新闻 公告/列表.htm|学校");
  // An address that is already encoded must not be encoded again: turning % into %25 would make
  // the server see the text /%E6%96%B0.htm instead of /新.htm. The bar ends the body because there
  // is no q.
  EXPECT_EQ(http.get(server.url("/%E6%96%B0.htm")), "/新.htm|");
}

TEST(SimpleHttp, KeepsTheConnectionOpenBetweenRequests) {
  LoopbackServer server;
  server.routes().Get("/a", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("a", HTML_UTF8);
  });
  server.start();
  SimpleHttp http;
  // Five one-byte bodies over one connection give the totals below: 5 requests, 5 body bytes, 1
  // connection.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(http.get(server.url("/a")), "a");
  EXPECT_EQ(http.stats().requests, 5);
  EXPECT_EQ(http.stats().failures, 0);
  EXPECT_EQ(http.stats().connections_opened, 1);
  EXPECT_EQ(http.stats().body_bytes, 5);
}

TEST(SimpleHttpOptions, RejectsMalformedSettings) {
  HttpOptions bad_resolve;
  bad_resolve.resolve = {"localhost:http:127.0.0.1"};
  // The braces matter: SimpleHttp(bad_resolve); as a statement would declare a new default-built
  // variable of that name and never look at the options. The entry is malformed because its port
  // is a word.
  EXPECT_THROW(SimpleHttp{bad_resolve}, std::invalid_argument);
  HttpOptions missing_ca;
  missing_ca.ca_file = std::string(QUORVANE_TEST_DATA) + "/fetch/no-such-ca.pem";
  EXPECT_THROW(SimpleHttp{missing_ca}, std::invalid_argument);
  HttpOptions zero_timeout;
  zero_timeout.timeout_seconds = 0;
  EXPECT_THROW(SimpleHttp{zero_timeout}, std::invalid_argument);
}

TEST(SimpleHttpOptions, DefaultsAreTheToolsSettings) {
  const HttpOptions defaults;
  EXPECT_EQ(defaults.timeout_seconds, TIMEOUT);
  EXPECT_EQ(defaults.max_redirects, 30);
  // 20 MiB, or 20,971,520 bytes; the braces make the multiplication run in size_t.
  EXPECT_EQ(defaults.max_body_bytes, std::size_t{20} * 1024 * 1024);
  EXPECT_TRUE(defaults.ca_file.empty());
  EXPECT_TRUE(defaults.resolve.empty());
}

struct ResolveCase {
  std::string entry;
  bool valid;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.entry;
}

class ResolveEntries : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveEntries, AreHostPortAddress) {
  EXPECT_EQ(is_resolve_entry(GetParam().entry), GetParam().valid);
}

// The address is whatever follows the second colon, so it may contain colons itself: "a.cn:80:::1"
// reads as host a.cn, port 80, address ::1. An empty host, port or address is refused, and so is a
// port with a letter in it, as in "8o".
INSTANTIATE_TEST_SUITE_P(
    SimpleHttpOptions, ResolveEntries,
    ::testing::Values(ResolveCase{"www.a.edu.cn:443:127.0.0.1", true},
                      ResolveCase{"a.cn:80:[::1]", true}, ResolveCase{"a.cn:80:::1", true},
                      ResolveCase{"a.cn:80:", false}, ResolveCase{"a.cn::127.0.0.1", false},
                      ResolveCase{":80:127.0.0.1", false}, ResolveCase{"a.cn:8o:127.0.0.1", false},
                      ResolveCase{"a.cn", false}));

}  // namespace
}  // namespace quorvane
