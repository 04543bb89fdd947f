// The command over a long run: killed with SIGKILL in the middle, every row it printed is in the
// journal and `run --resume` finishes with the workbook of an uninterrupted run; Ctrl-C stops
// after the fetch in progress and writes the rows so far, a second Ctrl-C quits at once; the
// journal's records can be exported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "command_runner.h"
#include "fixture_site.h"
#include "fixture_web.h"
#include "journal/journal.h"
#include "test_files.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string READ_WORKBOOK = QUORVANE_TEST_DATA "/run/read_workbook.py";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

#ifndef _WIN32
// The article addresses of the JSON rows printed by --rows.
std::vector<std::string> printed_addresses(const std::string& out) {
  std::vector<std::string> addresses;
  const std::regex address("\"article_url\":\"([^\"]*)\"");
  for (const std::string& line : lines_of(out)) {
    std::smatch found;
    if (std::regex_search(line, found, address)) addresses.push_back(found[1]);
  }
  return addresses;
}

// The workbook's sheet names and detail rows, as an independent reader sees them.
std::string workbook_listing(const fs::path& workbook) {
  const fs::path listing = workbook.string() + ".txt";
  const std::string command = "/usr/bin/python3 '" + READ_WORKBOOK + "' '" + workbook.string() +
                              "' > '" + listing.string() + "'";
  if (std::system(command.c_str()) != 0) return "<unreadable workbook " + workbook.string() + ">";
  return read_file(listing);
}
#endif

// Two schools on loopback sites, and a run of them that can be held at the second one.
class CliJournalSites {
 protected:
  std::string input() const {
    return "甲学校 " + first.home() + "\n乙学校 " + second.home("localhost") + "\n";
  }
  // On a shared journal a short claim lease lets a later process take a killed one's entry
  // over within the test.
  std::vector<std::string> run_args(const fs::path& out, const JournalAddress& journal) const {
    std::vector<std::string> args = {"run",          "--rows", "--journal",
                                     journal.text(), "--out",  out.string()};
    if (journal.is_server()) args.insert(args.end(), {"--lease-seconds", "2"});
    return args;
  }
#ifndef _WIN32
  // Starts a run that holds at the second school, once the first school's rows are printed.
  std::unique_ptr<RunningCommand> start_held_run(const fs::path& out,
                                                 const JournalAddress& journal) {
    second.hold();
    auto command = std::make_unique<RunningCommand>(run_args(out, journal), input());
    EXPECT_TRUE(command->wait_for_out_lines(4, 60s)) << command->err();
    // The second site's first page is being fetched (and held) before anything more happens.
    EXPECT_TRUE(command->wait_for_err("锁定入口：官网 | 乙学校", 10s)) << command->err();
    return command;
  }
#endif

  FixtureSite first{"甲校"};
  FixtureSite second{"乙校"};
  ScratchFolder folder;
};

// The runs whose journal is on either store.
class CliJournalTest : public StoreTest, protected CliJournalSites {};
QUORVANE_BOTH_STORES(CliJournalTest);

class CliDefaultJournalTest : public ::testing::Test, protected CliJournalSites {};
class CliFileJournalTest : public ::testing::Test, protected CliJournalSites {};

#ifdef _WIN32
TEST_P(CliJournalTest, KillAndCtrlCLinuxOnly) {
  GTEST_SKIP() << "Linux only: the run is killed and interrupted with POSIX signals while it "
                  "runs, and the workbook is read back with /usr/bin/python3";
}
#else
TEST_P(CliJournalTest, KilledRunIsInTheJournalAndResumeGivesTheWorkbookOfAnUninterruptedRun) {
  const JournalAddress journal = address();
  std::unique_ptr<RunningCommand> killed = start_held_run(folder / "killed", journal);
  const std::vector<std::string> printed = printed_addresses(killed->out());
  ASSERT_EQ(printed.size(), 4u) << killed->out();
  killed->send(SIGKILL);
  killed->wait();
  ASSERT_EQ(killed->signal(), SIGKILL);

  {
    Journal kept(journal);  // opens after the kill
    const std::optional<JournalRun> run = kept.last_unfinished_run();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->state, JournalRunState::active);
    std::set<std::string> journalled;
    for (const ArticleRecord& record : kept.records(run->id)) journalled.insert(record.article_url);
    for (const std::string& address : printed) EXPECT_TRUE(journalled.contains(address)) << address;
  }
  second.release();
  const int first_requests = first.requests();

  const CommandResult resumed = run_cli(
      {"run", "--resume", "--journal", journal.text(), "--out", (folder / "resumed").string()});
  ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
  // The file's resumed run passes the finished school's rows on again; on a shared journal that
  // school stays the killed process's finished entry, and only the other one is claimed.
  if (!journal.is_server()) {
    EXPECT_THAT(resumed.err,
                HasSubstr("沿用上次结果：官网 | 甲学校 | " + first.home() + " | 4 条"));
  }
  EXPECT_EQ(first.requests(), first_requests);  // the finished school is not fetched again
  const CommandResult plain =
      run_cli(run_args(folder / "plain", folder / "plain.sqlite3"), input());
  ASSERT_EQ(plain.exit_code, 0) << plain.err;

  const std::string resumed_book = workbook_listing(lines_of(resumed.out).back());
  EXPECT_EQ(resumed_book, workbook_listing(lines_of(plain.out).back()));
  EXPECT_EQ(lines_of(resumed_book).size(), 2u + 8u);  // sheet names, headers, 4 + 4 rows
  // The history reads the same journal: the first school's four articles in one run.
  const CommandResult history = run_cli({"history", "甲学校", "--journal", journal.text()});
  ASSERT_EQ(history.exit_code, 0) << history.err;
  EXPECT_EQ(lines_of(history.out).size(), 1u + 4u + 1u) << history.out;  // header, rows, newest
  // Nothing is left to resume.
  const CommandResult again = run_cli({"run", "--resume", "--journal", journal.text()});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_THAT(again.err, HasSubstr("holds no unfinished run to resume"));
}

// A stop on a shared journal leaves the rest to the other processes instead (shared run tests).
TEST_F(CliFileJournalTest, CtrlCStopsAfterTheFetchInProgressAndWritesTheRowsSoFar) {
  const JournalAddress journal = folder / "journal.sqlite3";
  std::unique_ptr<RunningCommand> command = start_held_run(folder / "out", journal);
  command->send(SIGINT);
  ASSERT_TRUE(command->wait_for_err("stopping after the fetch in progress", 10s));
  second.release();
  const CommandResult result = command->wait();

  EXPECT_EQ(result.exit_code, 3) << result.err;
  EXPECT_THAT(result.err, HasSubstr("采集已停止，已得 4 条记录，照常写出文件。"));
  const std::vector<std::string> out = lines_of(result.out);
  ASSERT_EQ(out.size(), 5u) << result.out;
  const fs::path workbook = out.back();
  ASSERT_TRUE(fs::is_regular_file(workbook));
  EXPECT_EQ(lines_of(workbook_listing(workbook)).size(), 2u + 4u);
  EXPECT_EQ(second.requests(), 1);  // the held page, and nothing after it
  EXPECT_FALSE(Journal(journal).last_unfinished_run());
}

TEST_P(CliJournalTest, ASecondCtrlCQuitsAtOnceAndTheJournalKeepsTheRunForExport) {
  const JournalAddress journal = address();
  std::unique_ptr<RunningCommand> command = start_held_run(folder / "out", journal);
  command->send(SIGINT);
  ASSERT_TRUE(command->wait_for_err("stopping after the fetch in progress", 10s));
  command->send(SIGINT);
  const CommandResult result = command->wait();  // the site still holds its page
  second.release();
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_FALSE(fs::exists(folder / "out") && !fs::is_empty(folder / "out"));

  const CommandResult exported =
      run_cli({"export", "--journal", journal.text(), "--out", (folder / "exported").string()});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(lines_of(workbook_listing(lines_of(exported.out).back())).size(), 2u + 4u);
  const CommandResult nothing_left = run_cli({"export", "--journal", journal.text()});
  EXPECT_EQ(nothing_left.exit_code, 1);
  EXPECT_THAT(nothing_left.err, HasSubstr("holds no run without a file"));
}

// The run's journal on a server that goes away in the middle of the run (its connection is cut,
// as when the server stops): the command says so once, in Chinese, keeps what it committed, and
// `run --resume` on a new connection finishes with the workbook of an uninterrupted run.
class CliServerJournalTest : public StoreTest, protected CliJournalSites {};
INSTANTIATE_TEST_SUITE_P(Server, CliServerJournalTest, ::testing::Values(StoreKind::postgres),
                         store_kind_name);

TEST_P(CliServerJournalTest, ALostServerIsSaidOnceAndResumeFinishesTheRun) {
  const JournalAddress journal = address();
  std::unique_ptr<RunningCommand> cut = start_held_run(folder / "cut", journal);
  store().execute(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
      "'quorvane' AND datname = current_database()");
  second.release();
  const CommandResult failed = cut->wait();
  EXPECT_EQ(failed.exit_code, 1) << failed.err;
  EXPECT_THAT(failed.err, HasSubstr("共享数据库“" + journal.display() + "”无法访问"));
  const std::size_t said = failed.err.find("无法访问");
  EXPECT_EQ(failed.err.find("无法访问", said + 1), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(folder / "cut") && !fs::is_empty(folder / "cut"));

  const CommandResult resumed = run_cli(
      {"run", "--resume", "--journal", journal.text(), "--out", (folder / "resumed").string()});
  ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
  const CommandResult plain =
      run_cli(run_args(folder / "plain", folder / "plain.sqlite3"), input());
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(workbook_listing(lines_of(resumed.out).back()),
            workbook_listing(lines_of(plain.out).back()));
}

// `run` on a shared journal and a `join` beside it over slow loopback sites: both take entries,
// the workbook one of them writes holds the records of a single process's run, and each site is
// asked exactly as often as by that single run (no source crawled twice), never twice at once.
TEST(SharedRunCommand, TwoProcessesGiveTheRecordsOfOneAndCrawlNoSiteTwice) {
  if (const std::optional<std::string> why = server_unavailable()) GTEST_SKIP() << *why;
  ScratchStore store(StoreKind::postgres);
  ScratchFolder folder;
  FixtureWeb web(12, std::chrono::milliseconds(40));
  const auto with_network = [&](std::vector<std::string> args) {
    return web.with_resolve(std::move(args));
  };
  const auto visits_by_host = [&] {
    std::map<std::string, int> counts;
    for (const FixtureWeb::Visit& visit : web.visits()) ++counts[visit.host];
    return counts;
  };

  const CommandResult single =
      run_cli(with_network({"run", "--journal", (folder / "single.sqlite3").string(), "--out",
                            (folder / "single").string()}),
              web.input_text());
  ASSERT_EQ(single.exit_code, 0) << single.err;
  const std::map<std::string, int> single_visits = visits_by_host();
  web.forget_visits();

  const std::string journal = store.address().text();
  RunningCommand first(with_network({"run", "--rows", "--journal", journal, "--out",
                                     (folder / "first").string(), "--lease-seconds", "10"}),
                       web.input_text());
  ASSERT_TRUE(first.wait_for_err("其他计算机可用 join 加入", 30s)) << first.err();
  RunningCommand second(with_network({"join", "--rows", "--journal", journal, "--out",
                                      (folder / "second").string(), "--lease-seconds", "10"}));
  const CommandResult a = first.wait();
  const CommandResult b = second.wait();
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;

  EXPECT_FALSE(printed_addresses(a.out).empty()) << a.err;
  EXPECT_FALSE(printed_addresses(b.out).empty()) << b.err;
  std::set<std::string> printed;
  for (const std::string& address : printed_addresses(a.out)) printed.insert(address);
  for (const std::string& address : printed_addresses(b.out)) {
    EXPECT_TRUE(printed.insert(address).second) << "printed by both: " << address;
  }
  // Exactly one of them writes the workbook: its last line is the path.
  const auto wrote = [](const CommandResult& result) {
    return !result.out.empty() && lines_of(result.out).back().ends_with(".xlsx");
  };
  ASSERT_NE(wrote(a), wrote(b)) << a.out << b.out;
  const CommandResult& writer = wrote(a) ? a : b;
  EXPECT_EQ(workbook_listing(lines_of(writer.out).back()),
            workbook_listing(lines_of(single.out).back()));
  EXPECT_EQ(visits_by_host(), single_visits);
  EXPECT_FALSE(web.any_host_overlap());
}

#endif  // _WIN32

TEST_F(CliDefaultJournalTest, WithoutAJournalOptionTheRunGoesIntoTheUsersDataFolder) {
#ifdef _WIN32
  // Windows: the user's roaming application data, which no setting of the test moves.
  const wchar_t* roaming = _wgetenv(L"APPDATA");
  ASSERT_NE(roaming, nullptr);
  const fs::path default_journal = fs::path(roaming) / "Quorvane" / "quorvane" / "journal.sqlite3";
#else
  const fs::path default_journal = cli_data_home() / "Quorvane" / "quorvane" / "journal.sqlite3";
#endif
  const CommandResult result =
      run_cli({"run", "--out", (folder / "out").string()}, "甲学校 " + first.home() + "\n");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_TRUE(fs::exists(default_journal));
  Journal journal(default_journal);
  bool found = false;
  for (long long id = 1; const std::optional<JournalRun> run = journal.find_run(id); ++id) {
    found = found || run->end_text == lines_of(result.out).back();
  }
  EXPECT_TRUE(found);

  const CommandResult no_journal =
      run_cli({"run", "--no-journal", "--journal", "x.sqlite3"}, "甲学校 " + first.home() + "\n");
  EXPECT_EQ(no_journal.exit_code, 2);
}

}  // namespace
}  // namespace quorvane::testing
