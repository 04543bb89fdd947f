// Body size cap and time limits. The time limit is 1 second here so the tests stay short; the
// window uses the tool's TIMEOUT.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "engine/fetch/simple_http.h"
#include "loopback_server.h"
#include "test_files.h"
#include "test_sockets.h"

namespace quorvane {
namespace {

using std::chrono::milliseconds;
using testing::LoopbackServer;
using testing::SilentListener;

// Returns the message of the FetchError that get() throws. If nothing is thrown, the test is
// marked as failed and goes on with an empty string; an exception of another type is not caught
// here.
std::string fetch_error_text(SimpleHttp& http, const std::string& url) {
  try {
    http.get(url);
  } catch (const FetchError& error) {
    return error.what();
  }
  ADD_FAILURE() << "expected a FetchError for " << url;
  return {};
}

HttpOptions one_second() {
  HttpOptions options;
  options.timeout_seconds = 1;
  return options;
}

// The sizes sit on both sides of the 4096-byte cap set in the test: exactly 4096 must pass and
// 4097 must fail, so the cap itself is still allowed.
struct CapCase {
  std::string name;
  size_t body_size;
  bool chunked;  // without Content-Length, so only the running count can catch it
  bool fails;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const CapCase& c, std::ostream* os) {
  *os << c.name;
}

class BodyCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(BodyCap, BodyOverTheCapFails) {
  const std::string body(GetParam().body_size, 'x');
  LoopbackServer server;
  server.routes().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
    // With set_content the length is known up front and sent as Content-Length; the chunked branch
    // below sends none.
    if (!GetParam().chunked) {
      res.set_content(body, "application/octet-stream");
      return;
    }
    res.set_chunked_content_provider(
        "application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
          // offset is the number of bytes already sent. A 5000-byte body goes out as five pieces
          // of 1000, and the fifth takes the total past 4096; a 4096-byte body ends with a piece
          // of 96.
          const size_t piece = std::min<size_t>(1000, body.size() - offset);
          sink.write(body.data() + offset, piece);
          // Marks the end of the body; without it the provider would be called again with nothing
          // left to send.
          if (offset + piece == body.size()) sink.done();
          return true;
        });
  });
  server.start();
  HttpOptions options;
  options.max_body_bytes = 4096;
  SimpleHttp http(options);
  if (GetParam().fails) {
    EXPECT_EQ(fetch_error_text(http, server.url("/big")), "页面过大（超过 4096 字节）");
  } else {
    EXPECT_EQ(http.get(server.url("/big")), body);
  }
}

INSTANTIATE_TEST_SUITE_P(SimpleHttpLimits, BodyCap,
                         ::testing::Values(CapCase{"AtCapWithLength", 4096, false, false},
                                           CapCase{"OverCapWithLength", 4097, false, true},
                                           CapCase{"AtCapChunked", 4096, true, false},
                                           CapCase{"OverCapChunked", 5000, true, true}),
                         [](const auto& param_info) { return param_info.param.name; });

// The compressed body is far below the 1 MiB cap, so the failure can come only from counting what
// it expands to. The same body then passes with the default options, whose cap therefore admits at
// least 2 MiB.
TEST(SimpleHttpLimits, CapCountsTheDecompressedSize) {
  // 2 MiB of zeros in about 2 KB of gzip.
  const std::string gzipped = testing::read_test_file("fetch/zeros_2MiB.gz");
  LoopbackServer server;
  server.routes().Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(gzipped, "application/octet-stream");
  });
  server.start();
  HttpOptions small;
  small.max_body_bytes = std::size_t{1} << 20;
  SimpleHttp capped(small);
  // A cap of whole mebibytes is worded in MiB, while the 4096 cap above is worded in bytes.
  EXPECT_EQ(fetch_error_text(capped, server.url("/bomb")), "页面过大（超过 1 MiB）");
  SimpleHttp roomy;
  EXPECT_EQ(roomy.get(server.url("/bomb")), std::string(std::size_t{2} << 20, '\0'));
}

// Six bytes arrive 400 ms apart: each wait stays under the 1-second limit while the whole transfer
// takes about 2.4 seconds.
TEST(SimpleHttpLimits, SlowDripWithinTheWaitLimitSucceeds) {
  LoopbackServer server;
  server.routes().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
    // Uncompressed type: a compressing server would hold the bytes back until the end.
    res.set_chunked_content_provider("application/octet-stream",
                                     [&](size_t offset, httplib::DataSink& sink) {
                                       // Returning false abandons the response, so the handler
                                       // does not keep sending once the pause is cut short.
                                       if (!server.pause(milliseconds(400))) return false;
                                       sink.write(&"abcdef"[offset], 1);
                                       if (offset == 5) sink.done();
                                       return true;
                                     });
  });
  server.start();
  SimpleHttp http(one_second());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(http.get(server.url("/drip")), "abcdef");
  // The whole transfer took longer than the limit: the limit is per wait.
  EXPECT_GT(std::chrono::steady_clock::now() - started, milliseconds(2000));
}

TEST(SimpleHttpLimits, StallAfterTheFirstByteFails) {
  LoopbackServer server;
  server.routes().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [&](size_t offset, httplib::DataSink& sink) {
                                       // The first byte goes out at once because offset is 0 and
                                       // the pause is skipped. The second would follow after 4
                                       // seconds, so the 1-second limit runs out in the middle of
                                       // the body.
                                       if (offset > 0 && !server.pause(milliseconds(4000))) {
                                         return false;
                                       }
                                       sink.write("x", 1);
                                       if (offset > 0) sink.done();
                                       return true;
                                     });
  });
  server.start();
  SimpleHttp http(one_second());
  EXPECT_EQ(fetch_error_text(http, server.url("/stall")), "等待数据超时（超过 1 秒）");
}

// Here not even the headers arrive in time, yet the message is the same as for a stall within the
// body.
TEST(SimpleHttpLimits, ServerSlowToAnswerFails) {
  LoopbackServer server;
  server.routes().Get("/late", [&](const httplib::Request&, httplib::Response& res) {
    server.pause(milliseconds(4000));
    res.set_content("late", "text/plain");
  });
  server.start();
  SimpleHttp http(one_second());
  EXPECT_EQ(fetch_error_text(http, server.url("/late")), "等待数据超时（超过 1 秒）");
}

// The system completes the handshake for a listening socket even if nobody accepts, so the
// connection succeeds and the error is about waiting for data, not about connecting.
TEST(SimpleHttpLimits, ServerThatNeverAnswersFails) {
  SilentListener listener(/*fill_queue=*/false);
  SimpleHttp http(one_second());
  EXPECT_EQ(fetch_error_text(http, "http://127.0.0.1:" + std::to_string(listener.port()) + "/"),
            "等待数据超时（超过 1 秒）");
}

// With the queue full the handshake itself gets no answer, which must be reported with the
// separate message for a connection time-out.
TEST(SimpleHttpLimits, ConnectionThatCannotBeSetUpTimesOut) {
  SilentListener listener(/*fill_queue=*/true);
  SimpleHttp http(one_second());
  EXPECT_EQ(fetch_error_text(http, "http://127.0.0.1:" + std::to_string(listener.port()) + "/"),
            "连接超时（超过 1 秒）");
}

TEST(SimpleHttpLimits, RefusedConnectionFails) {
  // The inner scope closes the listener but keeps its port number, leaving a port on which nothing
  // listens, so the connection is refused at once instead of timing out.
  int port = 0;
  {
    SilentListener closed_soon(/*fill_queue=*/false);
    port = closed_soon.port();
  }
  SimpleHttp http(one_second());
  const std::string text = fetch_error_text(http, "http://127.0.0.1:" + std::to_string(port) + "/");
  // Only the start of the message is fixed; the detail after the colon is left open.
  EXPECT_TRUE(text.starts_with("无法连接服务器：")) << text;
}

}  // namespace
}  // namespace quorvane
