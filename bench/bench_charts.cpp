// What the charts add to writing a batch's workbook: 200 schools × 80 articles each, written with
// the chart sheets (articles and views per school, articles per day over 30 days, ten schools'
// views over ten runs) and without them. The difference is the charts' cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/local_clock.h"
#include "export/write_output.h"

namespace {

// Builds one batch of 16,000 synthetic article records and times writing it to an xlsx workbook.
// The records and the extras are made once, before the timed loop, and reused by every iteration.
// The benchmark argument reaches only the charts flag, so both runs get the same rows and the same
// run history.
constexpr int SCHOOLS = 200;
constexpr int ARTICLES_PER_SCHOOL = 80;

std::vector<quorvane::ArticleRecord> make_batch() {
  std::vector<quorvane::ArticleRecord> records;
  records.reserve(SCHOOLS * ARTICLES_PER_SCHOOL);
  for (int school = 1; school <= SCHOOLS; ++school) {
    const std::string name = "示例市第" + std::to_string(school) + "中学";
    const std::string host = "www.school" + std::to_string(school) + ".edu.cn";
    for (int n = 0; n < ARTICLES_PER_SCHOOL; ++n) {
      quorvane::ArticleRecord r;
      r.school_name = name;
      r.source_type = "官网";
      r.source_name = name;
      r.source_url = "https://" + host + "/";
      r.source_domain = host;
      r.is_main_domain = "是";
      r.trust_level = "高";
      r.article_title = "关于做好春季学期开学工作的通知（第" + std::to_string(n) + "期）";
      // The modulo keeps the day between 10 and 27, so it needs no zero padding: school 3 with n =
      // 20 gives 10 + 23 % 18 = 15.
      r.publish_time = "2024-03-" + std::to_string(10 + (n + school) % 18);
      r.article_url = "https://" + host + "/info/" + std::to_string(100000 + n) + ".htm";
      // Every fourth article has no count, 20 of a school's 80, and its status below follows from
      // the empty text.
      r.view_count = n % 4 == 0 ? "" : std::to_string((n * 37 + school * 11) % 5000);
      r.status = r.view_count.empty() ? "已抓到（未识别到浏览数字）" : "已抓到";
      records.push_back(std::move(r));
    }
  }
  return records;
}

quorvane::OutputExtras make_extras(bool charts) {
  quorvane::OutputExtras extras;
  extras.charts = charts;
  // A fixed day keeps the output independent of the clock; the article dates, 10 to 27 March, all
  // lie within the 30 days before it.
  extras.basis.today = std::chrono::local_days{std::chrono::year{2024} / 3 / 28};
  extras.look_back_days = 30;
  for (int run = 1; run <= 10; ++run) {
    extras.views_over_runs.run_times.push_back("2024-03-" + std::to_string(10 + run) + " 08:00:00");
  }
  for (int school = 1; school <= 10; ++school) {
    quorvane::SchoolViewsOverRuns line{"示例市第" + std::to_string(school) + "中学", {}};
    // One total per entry in run_times, in the same order; school 2 in run 3 gets 3000 + 74 =
    // 3074.
    for (int run = 1; run <= 10; ++run) line.totals.emplace_back(run * 1000 + school * 37);
    extras.views_over_runs.schools.push_back(std::move(line));
  }
  return extras;
}

void write_batch(benchmark::State& state) {
  const auto records = make_batch();
  const quorvane::OutputExtras extras = make_extras(state.range(0) != 0);
  const auto folder = std::filesystem::temp_directory_path() / "quorvane-bench-charts";
  for (auto _ : state) {
    const std::string path =
        quorvane::write_output(records, folder.string(), quorvane::OutputFormat::xlsx, extras);
    // Deleting the workbook is kept out of the timing, and each iteration starts without the
    // previous file.
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

#ifdef QUORVANE_WITH_XLSX
// Argument: 1 with the charts, 0 without.
BENCHMARK(write_batch)->ArgName("charts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
