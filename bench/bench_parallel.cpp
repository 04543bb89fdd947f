// Several sources at once over a web of 24 slow school sites (every reply after 150 ms, as from
// a slow school server), with the default limits: the run's wall time for N = 1, 4, 8 and 16
// sources at once, and each site crawled alone. Goals: N = 8 at least 6 times faster than
// N = 1, and within 1.3 times the slowest single site's own time x ceil(24 / N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/channel/queued_run_channel.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "fixture_web.h"

namespace {

using namespace quorvane;
using quorvane::testing::FixtureWeb;

constexpr int SITES = 24;
constexpr std::chrono::milliseconds REPLY_DELAY{150};

FixtureWeb& web() {
  static FixtureWeb fixture(SITES, REPLY_DELAY);
  return fixture;
}

// Wall seconds of one run over the given sites with `width` sources at once.
double run_seconds(const std::vector<int>& sites, long long width) {
  HttpOptions options;
  options.resolve = web().resolve_entries();
  SimpleHttp http(options);
  QueuedRunChannel channel("unused");
  CollectionEngine engine(http, channel);
  engine.set_fetcher_factory([options] { return std::make_unique<SimpleHttp>(options); });
  std::vector<InputEntry> entries;
  for (int site : sites) entries.push_back({"学校" + std::to_string(site), {web().home(site)}});
  RunSettings settings;
  settings.parallel_sources = width;
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = engine.collect(entries, settings);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result.end == RunEnd::completed ? seconds : -1;
}

std::vector<int> all_sites() {
  std::vector<int> sites;
  for (int site = 1; site <= SITES; ++site) sites.push_back(site);
  return sites;
}

double slowest_single_site() {
  static const double slowest = [] {
    double most = 0;
    for (int site = 1; site <= SITES; ++site) most = std::max(most, run_seconds({site}, 1));
    return most;
  }();
  return slowest;
}

void BM_ParallelSources(benchmark::State& state) {
  const long long width = state.range(0);
  double seconds = 0;
  for (auto _ : state) {
    seconds = run_seconds(all_sites(), width);
    if (seconds < 0) {
      state.SkipWithError("the run did not complete");
      return;
    }
    state.SetIterationTime(seconds);
  }
  const double slowest = slowest_single_site();
  const double bound = slowest * static_cast<double>((SITES + width - 1) / width);
  state.counters["wall_s"] = seconds;
  state.counters["slowest_site_s"] = slowest;
  state.counters["bound_s"] = bound;
  state.counters["wall_over_bound"] = seconds / bound;
}

BENCHMARK(BM_ParallelSources)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
