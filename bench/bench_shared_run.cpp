// One batch shared by several processes: 60 loopback school sites that answer each request after
// 150 ms, collected once by a single `quorvane-cli run` and once by a `run` on a PostgreSQL
// journal with three `join` processes beside it (a throwaway cluster on the loopback, as the
// tests start it). Prints both wall times and their ratio, checks that the shared run's workbook
// holds exactly the single run's sheets and rows (read by an independent reader) and that no
// site was asked more often than by the single run. A plain program: each figure is one whole
// run of the command.
//
// Usage: bench_shared_run [JOINS]   (default 3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_cluster.h"
#include "command_runner.h"
#include "fixture_web.h"
#include "journal/journal_address.h"
#include "test_files.h"

namespace {

using namespace quorvane::testing;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int SITES = 60;
constexpr std::chrono::milliseconds REPLY_DELAY{150};

std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// The workbook's sheet names and rows as the independent reader of the tests prints them.
std::string workbook_listing(const fs::path& workbook) {
  const fs::path listing = workbook.string() + ".txt";
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/run/read_workbook.py' '" +
                              workbook.string() + "' > '" + listing.string() + "'";
  if (std::system(command.c_str()) != 0) return "<unreadable workbook " + workbook.string() + ">";
  return read_file(listing);
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::map<std::string, int> visits_by_host(FixtureWeb& web) {
  std::map<std::string, int> counts;
  for (const FixtureWeb::Visit& visit : web.visits()) ++counts[visit.host];
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  const int joins = argc > 1 ? std::atoi(argv[1]) : 3;
  quorvane::bench::BenchCluster cluster;
  if (cluster.connection().empty()) {
    std::fprintf(stderr, "bench_shared_run: no PostgreSQL server programs (package postgresql)\n");
    return 1;
  }
  FixtureWeb web(SITES, REPLY_DELAY);
  const auto with_network = [&](std::vector<std::string> args) {
    return web.with_resolve(std::move(args));
  };
  ScratchFolder folder;

  Clock::time_point start = Clock::now();
  const CommandResult single =
      run_cli(with_network({"run", "--journal", (folder / "single.sqlite3").string(), "--out",
                            (folder / "single").string()}),
              web.input_text());
  const double single_seconds = seconds_since(start);
  if (single.exit_code != 0) {
    std::fprintf(stderr, "bench_shared_run: the single run failed:\n%s\n", single.err.c_str());
    return 1;
  }
  const std::map<std::string, int> single_visits = visits_by_host(web);
  web.forget_visits();

  const std::string journal =
      quorvane::JournalAddress::server(cluster.connection() + " dbname=postgres").text();
  start = Clock::now();
  std::vector<std::unique_ptr<RunningCommand>> processes;
  processes.push_back(std::make_unique<RunningCommand>(
      with_network({"run", "--journal", journal, "--out", (folder / "run").string()}),
      web.input_text()));
  if (!processes.front()->wait_for_err("其他计算机可用 join 加入", std::chrono::seconds(60))) {
    std::fprintf(stderr, "bench_shared_run: the shared run did not start:\n%s\n",
                 processes.front()->err().c_str());
    return 1;
  }
  for (int i = 0; i < joins; ++i) {
    processes.push_back(std::make_unique<RunningCommand>(
        with_network({"join", "--journal", journal, "--out",
                      (folder / ("join" + std::to_string(i))).string()})));
  }
  std::vector<CommandResult> results;
  for (auto& process : processes) results.push_back(process->wait());
  const double shared_seconds = seconds_since(start);

  std::string workbook;
  int writers = 0;
  for (const CommandResult& result : results) {
    if (result.exit_code != 0) {
      std::fprintf(stderr, "bench_shared_run: a shared process failed:\n%s\n", result.err.c_str());
      return 1;
    }
    if (last_line(result.out).ends_with(".xlsx")) {
      workbook = last_line(result.out);
      ++writers;
    }
  }
  const bool same_records =
      writers == 1 && workbook_listing(workbook) == workbook_listing(last_line(single.out));
  const bool same_requests = visits_by_host(web) == single_visits;

  std::printf("%d sites, %lld ms per reply\n", SITES, static_cast<long long>(REPLY_DELAY.count()));
  std::printf("one process (run)              %8.1f s\n", single_seconds);
  std::printf("run + %d join on one server     %8.1f s\n", joins, shared_seconds);
  std::printf("shared / single                %8.2f\n", shared_seconds / single_seconds);
  std::printf("workbooks written              %8d\n", writers);
  std::printf("same records as one process    %8s\n", same_records ? "yes" : "NO");
  std::printf("each site asked as by one run  %8s\n", same_requests ? "yes" : "NO");
  std::printf("no host asked twice at once    %8s\n", web.any_host_overlap() ? "NO" : "yes");
  return same_records && same_requests ? 0 : 1;
}
