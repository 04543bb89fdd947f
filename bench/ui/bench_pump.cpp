// The window's event pump under a flood: 50,000 "row" events and 50,000 log lines.
//   Flood:   everything waits at once (also rows alone and lines alone); the pump shows it in
//            bounded slices, one call after the other, until all is on screen.
//   Trickle: the same amount in 500 turns of 100 rows and 100 lines, as a run delivers them
//            source by source.
// A step is one pump call plus the repaint that follows it, since that is what the user waits
// for; the longest step (wall clock and window-thread CPU time) is what must stay under 100 ms.
// Built from ui/CMakeLists.txt because it needs Qt; runs offscreen.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

#include "ui/school_monitor_app.h"

namespace {

using quorvane::ArticleRecord;
using quorvane::RunEvent;
using quorvane::SchoolMonitorApp;

constexpr int TOTAL_ROWS = 50'000;
constexpr int TOTAL_LINES = 50'000;

ArticleRecord bench_record(int n) {
  ArticleRecord record;
  record.school_name = "测试大学";
  record.source_type = "官网";
  record.source_name = "测试大学";
  record.source_url = "https://www.test.edu.cn/";
  record.source_domain = "www.test.edu.cn";
  record.is_main_domain = "是";
  record.trust_level = "高";
  record.article_title = "关于做好2026年第" + std::to_string(n) + "期本科招生宣传工作的通知";
  record.publish_time = "2026-12-01";
  record.article_url = "https://www.test.edu.cn/info/" + std::to_string(n) + ".htm";
  record.view_count = std::to_string(n % 5000);
  record.status = "已抓到";
  record.note = "已识别公开浏览数字";
  record.view_text_raw = "浏览次数：" + record.view_count;
  return record;
}

void put_batch(SchoolMonitorApp& app, int first, int rows, int lines) {
  for (int i = 0; i < lines; ++i) {
    app.channel().log("扫描页面：https://www.test.edu.cn/info/" + std::to_string(first + i) +
                      ".htm");
  }
  for (int i = 0; i < rows; ++i) app.channel().put_event(RunEvent::row(bench_record(first + i)));
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

struct Window {
  QWidget root;
  std::unique_ptr<SchoolMonitorApp> app;
  Window() {
    app = std::make_unique<SchoolMonitorApp>(&root, [](auto&&...) {});
    root.show();
    QApplication::processEvents();
  }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the window thread: on a shared machine the wall clock also counts the time the
// thread waited for a core, which the window's own work does not cause.
double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Longest {
  double step = 0;      // one pump call plus the repaint after it (wall clock)
  double pump = 0;      // the pump call alone (wall clock)
  double repaint = 0;   // the event processing (layout, paint) after it (wall clock)
  double step_cpu = 0;  // one step in CPU time of the window thread
};

// Pumps until everything put so far is on screen. Returns the total time.
double drain(Window& window, std::size_t rows, int lines, Longest& longest) {
  double total = 0;
  while (window.app->records().size() < rows ||
         window.app->txt_log()->document()->blockCount() < lines) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_seconds();
    window.app->poll_queues();
    const double pumped = seconds_since(start);
    QApplication::processEvents();
    const double took = seconds_since(start);
    longest.step_cpu = std::max(longest.step_cpu, thread_cpu_seconds() - cpu_start);
    longest.step = std::max(longest.step, took);
    longest.pump = std::max(longest.pump, pumped);
    longest.repaint = std::max(longest.repaint, took - pumped);
    total += took;
  }
  return total;
}

void report(benchmark::State& state, const Longest& longest, double total, double rows) {
  state.counters["ms_per_10k_rows"] = benchmark::Counter(
      rows == 0 ? 0 : total * 1000 / (rows / 10'000.0), benchmark::Counter::kAvgIterations);
  state.counters["longest_step_ms"] = longest.step * 1000;
  state.counters["longest_pump_ms"] = longest.pump * 1000;
  state.counters["longest_repaint_ms"] = longest.repaint * 1000;
  state.counters["longest_step_cpu_ms"] = longest.step_cpu * 1000;
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_PumpFlood(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int lines = static_cast<int>(state.range(1));
  Longest longest;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    put_batch(*window->app, 0, rows, lines);
    state.ResumeTiming();

    const double took = drain(*window, static_cast<std::size_t>(rows), lines, longest);
    total += took;
    state.SetIterationTime(took);

    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  report(state, longest, total, rows);
}

void BM_PumpTrickle(benchmark::State& state) {
  constexpr int TURNS = 500;
  Longest longest;
  double all_turns_total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    state.ResumeTiming();

    double turns_total = 0;
    for (int turn = 0; turn < TURNS; ++turn) {
      state.PauseTiming();
      put_batch(*window->app, turn * 100, TOTAL_ROWS / TURNS, TOTAL_LINES / TURNS);
      state.ResumeTiming();
      turns_total += drain(*window, static_cast<std::size_t>((turn + 1) * (TOTAL_ROWS / TURNS)),
                           (turn + 1) * (TOTAL_LINES / TURNS), longest);
    }
    all_turns_total += turns_total;
    state.SetIterationTime(turns_total);

    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  report(state, longest, all_turns_total, TOTAL_ROWS);
}

}  // namespace

BENCHMARK(BM_PumpFlood)
    ->Args({TOTAL_ROWS, TOTAL_LINES})
    ->Args({TOTAL_ROWS, 0})
    ->Args({0, TOTAL_LINES})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PumpTrickle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
