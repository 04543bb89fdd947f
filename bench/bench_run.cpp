// A full collection run over a loopback fixture site: 12 section pages (the start page and 11
// sections) and 200 article pages, fetched through the real HTTP client. Reports wall time,
// the share of it spent outside fetching (parsing, extraction, bookkeeping, writing the file)
// and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/local_clock.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "loopback_server.h"
#include "session/run_session.h"
#include "site_builder.h"
#include "site_parts.h"

namespace {

using namespace quorvane;
using quorvane::testing::day_before_today;
using quorvane::testing::Link;
using quorvane::testing::site_chrome;

constexpr int SECTIONS = 11;  // plus the start page: 12 pages scanned
constexpr int ARTICLES = 200;
// Room for every article in the candidate map; the run still opens at most 120 of them.
constexpr long long MAX_ARTICLES = 120;
const std::string HOST = "www.bench.edu.cn";

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::to_string(n).
std::string section_url(int s) {
  std::string url = "/yw";
  url += std::to_string(s);
  url += '/';
  return url;
}

// The fixture library brotli-compresses every text/* response at its slowest setting, which
// would make the fixture server, not the run, the bulk of the time; this type is sent as is
// and still names its character set.
const std::string PAGE_TYPE = "application/xhtml+xml; charset=utf-8";

std::string article_url(int n) {
  return "/info/" + std::to_string(10000 + n) + ".htm";
}
std::string article_title(int n) {
  return "本校举行第" + std::to_string(n) + "场学术报告会";
}

void build_site(quorvane::testing::LoopbackServer& site) {
  const std::string frame = site_chrome();
  std::vector<Link> sections;
  for (int s = 1; s <= SECTIONS; ++s) {
    sections.emplace_back(section_url(s), "要闻" + std::to_string(s));
  }
  site.add(HOST, "/", {200, quorvane::testing::list_page(sections) + frame, PAGE_TYPE});
  for (int s = 1; s <= SECTIONS; ++s) {
    std::vector<Link> links;
    for (int n = s; n <= ARTICLES; n += SECTIONS) {
      std::string beside = " ";
      beside += day_before_today(n % 20);
      links.emplace_back(article_url(n), article_title(n), beside);
    }
    site.add(HOST, section_url(s), {200, quorvane::testing::list_page(links) + frame, PAGE_TYPE});
  }
  std::string body;
  for (int p = 0; p < 30; ++p) body += "<p>报告会围绕学科前沿问题展开深入交流，师生踊跃提问。</p>";
  for (int n = 1; n <= ARTICLES; ++n) {
    site.add(HOST, article_url(n),
             {200,
              "<html><head><title>" + article_title(n) + "</title></head><body>" + frame +
                  "<h1 class=\"arti_title\">" + article_title(n) +
                  "</h1><p class=\"arti_metas\">发布时间：" + day_before_today(n % 20) +
                  " 浏览次数：" + std::to_string(100 + n) + "</p>" + body + "</body></html>",
              PAGE_TYPE});
  }
}

// Times every fetch so that the rest of the run can be told apart.
class TimingFetcher : public PageFetcher {
 public:
  explicit TimingFetcher(PageFetcher& inner) : inner_(inner) {}
  std::string get(const std::string& url) override {
    return timed([&] { return inner_.get(url); });
  }
  ScriptReply send(const ScriptRequest& request) override {
    return timed([&] { return inner_.send(request); });
  }
  std::chrono::duration<double> fetch_time{0};
  long fetches = 0;

 private:
  template <typename Fetch>
  auto timed(Fetch fetch) -> decltype(fetch()) {
    const auto start = std::chrono::steady_clock::now();
    ++fetches;
    try {
      auto result = fetch();
      fetch_time += std::chrono::steady_clock::now() - start;
      return result;
    } catch (...) {
      fetch_time += std::chrono::steady_clock::now() - start;
      throw;
    }
  }

  PageFetcher& inner_;
};

void BM_FullRun(benchmark::State& state) {
  quorvane::testing::LoopbackServer site;
  build_site(site);
  const int port = site.start();
  HttpOptions options;
  options.resolve = {HOST + ":" + std::to_string(port) + ":127.0.0.1"};
  SimpleHttp http(options);
  TimingFetcher timing(http);
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("quorvane_bench_run_" + std::to_string(port));
  const std::vector<InputEntry> entries = {
      {"本校", {"http://" + HOST + ":" + std::to_string(port) + "/"}}};

  double total = 0, fetching = 0;
  size_t rows = 0;
  for (auto _ : state) {
    QueuedRunChannel channel(out.string());
    CollectionEngine engine(timing, channel);
    timing.fetch_time = {};
    const auto start = std::chrono::steady_clock::now();
    worker_collect(engine, entries, {30, MAX_ARTICLES, 12}, [&] { return out.string(); });
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fetching += timing.fetch_time.count();
    const auto events = channel.result_queue.take_all();
    if (events.empty() || events.back().kind != RunEventKind::done) {
      state.SkipWithError("the run did not end with done");
      break;
    }
    rows = events.size() - 1;
  }
  std::filesystem::remove_all(out);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["fetches_per_run"] =
      static_cast<double>(timing.fetches) / static_cast<double>(state.iterations());
  state.counters["outside_fetch_share"] = total > 0 ? (total - fetching) / total : 0;
  state.counters["outside_fetch_ms"] =
      (total - fetching) * 1000 / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_FullRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
