// Fetching from a loopback server: one long-lived SimpleHttp (connection kept alive, as the
// tool runs) against a fresh one per page (new handle, new connection each time), and the
// decoding of a page without a declared charset.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "engine/fetch/body_decoder.h"
#include "engine/fetch/simple_http.h"

namespace {

// About 50 KB of a Chinese list page, UTF-8.
std::string make_page() {
  std::string page = "<html><head><title>学校新闻</title></head><body><ul>\n";
  for (int i = 0; page.size() < 50 * 1000; ++i) {
    page += "<li><a href=\"/info/1024/" + std::to_string(1000 + i) +
            ".htm\">关于做好2024年春季学期开学工作的通知</a><span>2024-03-05</span></li>\n";
  }
  return page + "</ul></body></html>";
}

class LoopbackServer {
 public:
  LoopbackServer() : page_(make_page()) {
    // An uncompressed type keeps the server's compression cost out of the figures.
    server_.Get("/page", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(page_, "application/octet-stream");
    });
    server_.set_keep_alive_max_count(1000000);
    // Without it, the server's second small write on a kept-alive connection waits for the
    // client's delayed ACK (about 40 ms), which would measure the test server, not the client.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }
  const std::string& page() const { return page_; }

 private:
  std::string page_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

LoopbackServer& server() {
  static LoopbackServer instance;
  return instance;
}

void BM_FetchReusedHandle(benchmark::State& state) {
  const std::string url = server().url();
  quorvane::SimpleHttp http;
  for (auto _ : state) benchmark::DoNotOptimize(http.get(url));
  state.SetItemsProcessed(state.iterations());
  state.counters["connections"] = static_cast<double>(http.stats().connections_opened);
}
BENCHMARK(BM_FetchReusedHandle)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FetchFreshHandle(benchmark::State& state) {
  const std::string url = server().url();
  for (auto _ : state) {
    quorvane::SimpleHttp http;
    benchmark::DoNotOptimize(http.get(url));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchFreshHandle)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DecodeUndeclaredUtf8(benchmark::State& state) {
  const std::string& page = server().page();
  for (auto _ : state) benchmark::DoNotOptimize(quorvane::decode_body(page, ""));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodeUndeclaredUtf8)->Unit(benchmark::kMicrosecond);

void BM_DecodeDeclaredUtf8(benchmark::State& state) {
  const std::string& page = server().page();
  for (auto _ : state) benchmark::DoNotOptimize(quorvane::decode_body(page, "utf-8"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodeDeclaredUtf8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
