// What the run journal costs: a run of 100,000 records over generated school sites (in memory, so
// the run's own work is all there is to measure), once without and once with every record
// journalled; and the journal's writes alone, into each store. Reports CPU seconds and the share
// the journal adds, and records per second into the file and into a server on the loopback.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench_cluster.h"
#include "engine/core/local_clock.h"
#include "engine/core/record_columns.h"
#include "engine/run/collection_engine.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "site_builder.h"
#include "site_parts.h"

namespace {

using namespace quorvane;
using quorvane::bench::BenchCluster;
using quorvane::testing::day_before_today;
using quorvane::testing::Link;
using quorvane::testing::site_chrome;

constexpr int SITES = 1250;
constexpr int ARTICLES = 80;  // per site: 1,250 x 80 = 100,000 records

// Navigation, footer and body text of the size a school site carries around its content.
std::string chrome() {
  std::string html = site_chrome();
  for (int p = 0; p < 30; ++p) html += "<p>报告会围绕学科前沿问题展开深入交流，师生踊跃提问。</p>";
  return html;
}

// School sites made from the address asked for: a home page listing 80 articles, and the articles;
// bare pages, or pages with a real site's navigation, footer and body text around them.
class GeneratedSites : public PageFetcher {
 public:
  explicit GeneratedSites(bool with_chrome) : chrome_(with_chrome ? chrome() : "") {}
  std::string get(const std::string& url) override {
    const std::size_t info = url.find("/info/");
    if (info == std::string::npos) {
      std::vector<Link> links;
      for (int n = 1; n <= ARTICLES; ++n) {
        links.emplace_back(url + "info/" + std::to_string(n) + ".htm", title(url, n));
      }
      return quorvane::testing::list_page(links) + chrome_;
    }
    const int n = std::stoi(url.substr(info + 6));
    return quorvane::testing::article_page(title(url.substr(0, info + 1), n), date_,
                                           std::to_string(100 + n)) +
           chrome_;
  }
  // Every generated article shows its count in the page, so no script request is ever made.
  ScriptReply send(const ScriptRequest& request) override {
    throw FetchError("generated sites answer no script request: " + request.url);
  }

 private:
  static std::string title(const std::string& site, int n) {
    return "学校" + site.substr(8, site.find('.') - 8) + "第" + std::to_string(n) + "篇工作通知";
  }
  std::string chrome_;
  std::string date_ = day_before_today(3);
};

struct CountingObserver : RunObserver {
  void notify(const RunNotice& notice) override { rows += std::holds_alternative<RowMade>(notice); }
  std::size_t rows = 0;
};

std::vector<InputEntry> entries() {
  std::vector<InputEntry> out;
  for (int s = 1; s <= SITES; ++s) {
    out.push_back({"学校" + std::to_string(s), {"https://s" + std::to_string(s) + ".edu.cn/"}});
  }
  return out;
}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double run_once(bool journalled, bool with_chrome, std::size_t& rows) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "quorvane_bench_journal.sqlite3";
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  GeneratedSites sites(with_chrome);
  CountingObserver counter;
  const std::vector<InputEntry> input = entries();
  const RunSettings settings{30, ARTICLES, 1, false};
  const double start = cpu_seconds();
  if (journalled) {
    Journal journal(file);
    const long long run = journal.begin_run(input, settings, "", local_now());
    JournalObserver first(journal, run, counter);
    CollectionEngine engine(sites, first, "http://search.test");
    engine.collect(input, settings);
  } else {
    CollectionEngine engine(sites, counter, "http://search.test");
    engine.collect(input, settings);
  }
  const double used = cpu_seconds() - start;
  rows = counter.rows;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  return used;
}

// The two runs one after the other in the same process, so the share compares like with like.
// Argument 0: bare pages (the least work a run can do per record, so the largest share);
// 1: pages with a school site's usual navigation, footer and text.
void BM_RunOf100000RecordsWithAndWithoutTheJournal(benchmark::State& state) {
  const bool with_chrome = state.range(0) != 0;
  double plain = 0, journalled = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    plain += run_once(false, with_chrome, rows);
    journalled += run_once(true, with_chrome, rows);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["cpu_s_without"] = plain / n;
  state.counters["cpu_s_with"] = journalled / n;
  state.counters["added_share"] = plain > 0 ? (journalled - plain) / plain : 0;
  state.counters["journal_us_per_record"] =
      (journalled - plain) / n / static_cast<double>(rows) * 1e6;
}

BENCHMARK(BM_RunOf100000RecordsWithAndWithoutTheJournal)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The journal's writes alone, as a run makes them: 100,000 records in finished sources of 80,
// one transaction per source. Argument 0: the SQLite file; 1: a PostgreSQL server on the loopback.
void BM_JournalWritesOf100000Records(benchmark::State& state) {
  const bool server = state.range(0) != 0;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "quorvane_bench_journal_writes.sqlite3";
  JournalAddress address = file;
  if (server) {
    static BenchCluster cluster;
    if (cluster.connection().empty()) {
      state.SkipWithError("no PostgreSQL server programs (package postgresql)");
      return;
    }
    address = JournalAddress::server(cluster.connection() + " dbname=postgres");
  }
  std::vector<RowMade> rows;
  for (int n = 0; n < ARTICLES; ++n) {
    ArticleRecord record;
    for (const RecordColumn& column : RECORD_COLUMNS) {
      record.*column.member =
          std::string(column.field) + " 学校一第" + std::to_string(n) + "篇工作通知";
    }
    rows.push_back({record, {}, static_cast<std::size_t>(n)});
  }
  for (auto _ : state) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    Journal journal(address);
    const long long run = journal.begin_run({}, {}, "", local_now());
    for (int s = 1; s <= SITES; ++s) {
      journal.add_finished_source(run, {static_cast<std::size_t>(s), 1}, rows);
    }
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  state.counters["records"] = SITES * ARTICLES;
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(SITES * ARTICLES) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_JournalWritesOf100000Records)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
