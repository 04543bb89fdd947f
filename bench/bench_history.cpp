// What the runs' history costs: a journal of 50 runs x 10,000 records (20 schools x 500 articles a
// run, each run finding 10 new articles per school and higher counts for the rest); the time to
// build the "较上次变化" rows of the last run (goal: under a second), and to compare one row as the
// window and the command do.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "journal/journal.h"
#include "journal/run_history.h"

namespace {

using namespace quorvane;

// Fills a temporary SQLite journal with 50 weekly runs, then times two ways of asking what changed
// in the last one: all its rows at once, and a single row. Both benchmarks share one journal,
// built on first use before their timed loops. Records are computed from school, article and run
// numbers alone, so a row can be made again later exactly as it was journalled.
constexpr int RUNS = 50;
constexpr int SCHOOLS = 20;
constexpr int ARTICLES = 500;  // per school and run: 20 x 500 = 10,000 records a run
constexpr int NEW_PER_RUN = 10;

// Address and title depend only on school and article, so an article keeps its identity across
// runs while its count grows by 3 a run.
ArticleRecord record(int school, int article, int run) {
  ArticleRecord r;
  r.school_name = "学校" + std::to_string(school);
  r.source_type = "官网";
  r.source_domain = "www.s" + std::to_string(school) + ".edu.cn";
  r.source_url = "https://" + r.source_domain + "/";
  r.article_title = r.school_name + "第" + std::to_string(article) + "篇工作通知";
  r.article_url = r.source_url + "info/" + std::to_string(article) + ".htm";
  r.publish_time = "2024-05-01";
  r.view_count = std::to_string(1000 + article + run * 3);
  r.status = "已抓到";
  return r;
}

class HistoryJournal {
 public:
  HistoryJournal() {
    std::filesystem::remove(file_);
    journal_ = std::make_unique<Journal>(file_);
    std::vector<InputEntry> entries;
    for (int s = 1; s <= SCHOOLS; ++s) entries.push_back({"学校" + std::to_string(s), {}});
    const LocalDateTime start = local_now() - std::chrono::days(RUNS * 7);
    for (int run = 0; run < RUNS; ++run) {
      last_ = journal_->begin_run(entries, {}, "", start + std::chrono::days(run * 7));
      for (int s = 1; s <= SCHOOLS; ++s) {
        std::vector<RowMade> rows;
        for (int a = 0; a < ARTICLES; ++a) {
          // Each run's window of articles moves up by 10: run 48 holds 480 to 979 and run 49 holds
          // 490 to 989, so 490 per school recur and 10 are new.
          rows.push_back({record(s, run * NEW_PER_RUN + a, run),
                          {static_cast<std::size_t>(s), 1},
                          static_cast<std::size_t>(a),
                          {}});
        }
        journal_->add_finished_source(last_, {static_cast<std::size_t>(s), 1}, rows);
      }
      // The last run is left open; the 49 before it are ended as written.
      if (run + 1 < RUNS) journal_->end_run(last_, JournalRunState::written, "");
    }
  }
  ~HistoryJournal() {
    // The journal must be closed before its database file and SQLite's side files are deleted.
    journal_.reset();
    std::filesystem::remove(file_);
    std::filesystem::remove(file_.string() + "-wal");
    std::filesystem::remove(file_.string() + "-shm");
  }
  Journal& journal() { return *journal_; }
  long long last_run() const { return last_; }

 private:
  std::filesystem::path file_ =
      std::filesystem::temp_directory_path() / "quorvane_bench_history.sqlite3";
  std::unique_ptr<Journal> journal_;
  long long last_ = 0;
};

HistoryJournal& history_journal() {
  static HistoryJournal journal;
  return journal;
}

void BM_ChangeRowsOfTheLastOf50RunsOf10000Records(benchmark::State& state) {
  HistoryJournal& fixture = history_journal();
  std::size_t rows = 0;
  std::size_t added = 0;
  for (auto _ : state) {
    // RunHistory is constructed anew in each iteration, so its set-up counts in the time.
    const std::vector<ArticleChange> changes =
        RunHistory(fixture.journal()).changes(fixture.last_run());
    rows = changes.size();
    added = 0;
    for (const ArticleChange& change : changes) added += change.kind == ChangeKind::new_article;
    benchmark::DoNotOptimize(changes.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["new"] = static_cast<double>(added);
}
BENCHMARK(BM_ChangeRowsOfTheLastOf50RunsOf10000Records)->Unit(benchmark::kMillisecond);

void BM_CompareOneRowWithThePreviousRun(benchmark::State& state) {
  HistoryJournal& fixture = history_journal();
  RunHistory history(fixture.journal());
  int article = 0;
  for (auto _ : state) {
    // Rebuilds a row of the last run, cycling through 500 rows: iteration 23 gives school 4,
    // article 513. Making the row is timed too.
    const ArticleRecord row =
        record(1 + article % SCHOOLS, (RUNS - 1) * NEW_PER_RUN + article % ARTICLES, RUNS - 1);
    benchmark::DoNotOptimize(history.compare(fixture.last_run(), row));
    ++article;
  }
}
BENCHMARK(BM_CompareOneRowWithThePreviousRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
