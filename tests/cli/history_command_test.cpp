// Following a school over time through the command: two runs over one loopback site, between
// which two articles appear, three view counts grow and one article moves to a new address; the
// second run's "较上次变化" sheet (read back with openpyxl) and its --rows output say exactly
// that. Then `history` shows the school's counts per run, and `--prune-before` removes old runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "command_runner.h"
#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "loopback_server.h"
#include "site_builder.h"
#include "site_parts.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The path is joined by literal concatenation, so QUORVANE_TEST_DATA has to be a string literal.
const std::string READ_WORKBOOK = QUORVANE_TEST_DATA "/run/read_workbook.py";
// Each crawl passes --resolve to send this name to the loopback server, so the name needs no DNS
// entry.
const std::string HOST = "www.delta.edu.cn";
const std::string SCHOOL = "德尔塔中学";

// A final newline adds no empty line: "a\nb\n" gives two lines. The tests rely on this when they
// count lines or take back() as the last printed one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps empty cells, also at the end: "a\t\tb\t" gives "a", "", "b" and "". Cell positions
// therefore stay fixed, which the checks by index need. An empty line gives one empty cell.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t begin = 0;
  while (true) {
    const std::size_t tab = line.find('\t', begin);
    cells.push_back(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
    if (tab == std::string::npos) return cells;
    begin = tab + 1;
  }
}

// The number makes each title distinct, and the tests use the title to recognise an article whose
// address has changed.
std::string title(int n) {
  return SCHOOL + "第" + std::to_string(n) + "期校园新闻";
}

// Every sheet of a workbook as an independent reader sees it: sheet name -> rows of cells; the
// names in order under "".
std::map<std::string, std::vector<std::vector<std::string>>> read_sheets(const fs::path& book) {
  // The listing is written beside the workbook, so it disappears with the test's scratch folder.
  const fs::path listing = book.string() + ".txt";
  const std::string command = "/usr/bin/python3 '" + READ_WORKBOOK + "' '" + book.string() +
                              "' --all-sheets > '" + listing.string() + "'";
  std::map<std::string, std::vector<std::vector<std::string>>> sheets;
  // A failed script gives an empty map rather than an error, so callers check contains() before
  // they use at().
  if (std::system(command.c_str()) != 0) return sheets;
  const std::vector<std::string> lines = lines_of(read_file(listing));
  if (lines.empty()) return sheets;
  // The first line of the listing holds the tab-separated sheet names. The sheets themselves
  // follow, each under a line "== NAME".
  sheets[""].push_back(cells_of(lines[0]));
  std::string current;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind("== ", 0) == 0) {
      current = lines[i].substr(3);
      // Creates the entry even if no row follows, which keeps an empty sheet distinct from a
      // missing one.
      sheets[current];
      continue;
    }
    sheets[current].push_back(cells_of(lines[i]));
  }
  return sheets;
}

// The JSON rows that --rows printed, by article title: "is_new" and "views_delta" as printed.
std::map<std::string, std::pair<std::string, std::string>> printed_comparisons(
    const std::string& out) {
  std::map<std::string, std::pair<std::string, std::string>> rows;
  // The title has to come before is_new on the same line, with views_delta directly after is_new.
  // The title group ends at the first quote, which suits the titles made by title(), as they
  // contain none.
  const std::regex row(
      "\"article_title\":\"([^\"]*)\".*\"is_new\":(true|false|null),\"views_delta\":(-?[0-9]+|"
      "null)");
  for (const std::string& line : lines_of(out)) {
    std::smatch found;
    // Output lines that are not rows, such as the workbook's path, do not match and are skipped. A
    // repeated title would overwrite the earlier row, so the size check counts distinct titles.
    if (std::regex_search(line, found, row)) rows[found[1]] = {found[2], found[3]};
  }
  return rows;
}

// One site and one journal serve all the runs of a test. A test calls publish() and run() in turn,
// and each run is compared with what the journal holds from the earlier ones.
class HistoryCommandTest : public ::testing::Test {
 protected:
  // The server has to be listening first, because run() puts the port in both the address and the
  // --resolve option.
  void SetUp() override { port_ = site_.start(); }

  // The site's home page lists `articles` (number -> address path), published today, with their
  // date beside them; each article shows `views`.
  void publish(const std::map<int, std::string>& articles, const std::map<int, int>& views) {
    std::vector<Link> links;
    for (const auto& [n, path] : articles) {
      // Without its leading slash the path is a relative link. On the home page "/", "info/1.htm"
      // leads back to "/info/1.htm".
      links.emplace_back(path.substr(1), title(n), date_beside(day_before_today(0)));
    }
    // A second publish() replaces the home page, so an article left out of it is no longer linked.
    // Its own page is not taken down.
    site_.add(HOST, "/", {200, list_page(links)});
    for (const auto& [n, path] : articles) {
      // Each listed article needs a count in `views`, since at() throws for a missing number.
      site_.add(HOST, path,
                {200, article_page(title(n), day_before_today(0), std::to_string(views.at(n)))});
    }
  }

  // The journal is the same for each call while `out` differs, so the runs share a history but
  // write to separate folders.
  CommandResult run(const std::string& out) {
    return run_cli(
        {"run", "--rows", "--journal", journal_.string(), "--out", (folder_ / out).string(),
         "--resolve", HOST + ":" + std::to_string(port_) + ":127.0.0.1"},
        SCHOOL + " http://" + HOST + ":" + std::to_string(port_) + "/\n");
  }

  LoopbackServer site_;
  int port_ = 0;
  ScratchFolder folder_;
  // Initialised from folder_, so it has to stay declared after it: members are initialised in
  // order of declaration.
  fs::path journal_ = folder_ / "journal.sqlite3";
};

TEST_F(HistoryCommandTest, TheSecondRunListsTheNewArticlesAndTheGrowthOfTheOthers) {
  publish({{1, "/info/1.htm"},
           {2, "/info/2.htm"},
           {3, "/info/3.htm"},
           {4, "/info/4.htm"},
           {5, "/info/5.htm"}},
          {{1, 100}, {2, 40}, {3, 7}, {4, 12}, {5, 300}});
  const CommandResult first = run("first");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // Nothing to compare with yet.
  const auto first_rows = printed_comparisons(first.out);
  ASSERT_EQ(first_rows.size(), 5u) << first.out;
  // With no earlier run both fields are null. That differs from "true", which marks an article
  // missing from an existing earlier run.
  for (const auto& [name, comparison] : first_rows) {
    EXPECT_EQ(comparison, std::make_pair(std::string("null"), std::string("null"))) << name;
  }
#ifndef _WIN32
  // The last line of standard output is the workbook's path. The sheets are read through
  // /usr/bin/python3, so this part is left out on Windows.
  const auto first_book = read_sheets(lines_of(first.out).back());
  ASSERT_TRUE(first_book.contains("较上次变化")) << first.out;
  ASSERT_EQ(first_book.at("较上次变化").size(), 2u);  // headers and the one row
  EXPECT_THAT(first_book.at("较上次变化")[1], ::testing::Contains(HasSubstr("暂无上次记录")));
#endif

  // Between the runs: articles 6 and 7 appear, 1, 2 and 3 are read more, 5 moves.
  publish({{1, "/info/1.htm"},
           {2, "/info/2.htm"},
           {3, "/info/3.htm"},
           {4, "/info/4.htm"},
           {5, "/info/1005.htm"},
           {6, "/info/6.htm"},
           {7, "/info/7.htm"}},
          {{1, 110}, {2, 65}, {3, 8}, {4, 12}, {5, 300}, {6, 3}, {7, 0}});
  const CommandResult second = run("second");
  ASSERT_EQ(second.exit_code, 0) << second.err;

  using Printed = std::pair<std::string, std::string>;
  // The delta is this run's count minus the last: 110 - 100 = 10 and 65 - 40 = 25. Article 5 has a
  // new address but still counts as known, with a delta of 0. New articles have null, even article
  // 7 with its count of 0, as there is nothing to subtract from.
  EXPECT_THAT(printed_comparisons(second.out),
              UnorderedElementsAre(std::make_pair(title(1), Printed{"false", "10"}),
                                   std::make_pair(title(2), Printed{"false", "25"}),
                                   std::make_pair(title(3), Printed{"false", "1"}),
                                   std::make_pair(title(4), Printed{"false", "0"}),
                                   std::make_pair(title(5), Printed{"false", "0"}),
                                   std::make_pair(title(6), Printed{"true", "null"}),
                                   std::make_pair(title(7), Printed{"true", "null"})));

#ifndef _WIN32
  const auto book = read_sheets(lines_of(second.out).back());
  ASSERT_TRUE(book.contains("")) << second.out;
  EXPECT_THAT(book.at("")[0],
              ElementsAre("明细", "学校汇总", "来源汇总", "较上次变化", "图表", "图表数据"));
  const auto& changes = book.at("较上次变化");
  ASSERT_FALSE(changes.empty());
  EXPECT_THAT(changes[0],
              ElementsAre("学校名称", "变化", "文章标题", "发布时间", "文章链接", "上次采集时间",
                          "间隔天数", "上次浏览数", "本次浏览数", "浏览数增长", "日均增长"));
  std::set<std::string> added;
  std::map<std::string, std::vector<std::string>> counts;  // title -> then, now, growth, per day
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const std::vector<std::string>& row = changes[i];
    // Checked before the cells are read by index, the highest being row[10].
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[0], SCHOOL);
    if (row[1] == "新增") {
      added.insert(row[2]);
      EXPECT_EQ(row[7], "");  // no count then
    } else {
      ASSERT_EQ(row[1], "已有");
      counts[row[2]] = {row[7], row[8], row[9], row[10]};
    }
  }
  // ElementsAre needs a fixed order, which the sorted set provides whatever the order of the rows
  // in the sheet.
  EXPECT_THAT(added, ElementsAre(title(6), title(7)));
  // The runs are seconds apart: under a day counts as one day, so per day equals the growth.
  using Counts = std::vector<std::string>;
  EXPECT_THAT(counts,
              UnorderedElementsAre(std::make_pair(title(1), Counts{"100", "110", "10", "10"}),
                                   std::make_pair(title(2), Counts{"40", "65", "25", "25"}),
                                   std::make_pair(title(3), Counts{"7", "8", "1", "1"}),
                                   std::make_pair(title(4), Counts{"12", "12", "0", "0"}),
                                   std::make_pair(title(5), Counts{"300", "300", "0", "0"})));
#endif
}

TEST_F(HistoryCommandTest, HistoryShowsEachArticlesCountPerRunAndOldRunsCanBeRemoved) {
  publish({{1, "/info/1.htm"}, {2, "/info/2.htm"}}, {{1, 5}, {2, 9}});
  ASSERT_EQ(run("first").exit_code, 0);
  // Article 1 keeps its title and changes address, article 2 is no longer listed, and article 3 is
  // new. These are the three histories checked below.
  publish({{1, "/info/101.htm"}, {3, "/info/3.htm"}}, {{1, 8}, {3, 1}});  // 1 moved, 2 gone
  ASSERT_EQ(run("second").exit_code, 0);

  const CommandResult json =
      run_cli({"history", SCHOOL, "--json", "--since", "1", "--journal", journal_.string()});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // Matches only the objects that describe a run, as the counts further on use the key "run"
  // instead of "id". The ids are read from the output, so the test does not depend on their
  // values.
  const std::regex run_id("\\{\"id\":([0-9]+),\"started_at\":\"[0-9 :-]+\"\\}");
  std::vector<std::string> runs;
  for (auto it = std::sregex_iterator(json.out.begin(), json.out.end(), run_id);
       it != std::sregex_iterator(); ++it) {
    runs.push_back((*it)[1]);
  }
  ASSERT_EQ(runs.size(), 2u) << json.out;
  // Builds the start of an article's JSON up to the port. `list` continues inside the url string,
  // so it begins with the path and closes the quote itself.
  const auto views = [&](int n, const std::string& list) {
    return "\"title\":\"" + title(n) + "\",\"publish_time\":\"" + day_before_today(0) +
           "\",\"url\":\"http://" + HOST + ":" + std::to_string(port_) + list;
  };
  // The moved article appears once, under its newest address, with the counts of both runs.
  // Articles 2 and 3 have a count only for the run that saw them. runs[0] has to be the older run
  // for these to match.
  EXPECT_THAT(json.out,
              HasSubstr(views(1, "/info/101.htm\",\"views\":[{\"run\":" + runs[0] +
                                     ",\"views\":5},{\"run\":" + runs[1] + ",\"views\":8}]}")));
  EXPECT_THAT(json.out, HasSubstr(views(2, "/info/2.htm\",\"views\":[{\"run\":" + runs[0] +
                                               ",\"views\":9}]}")));
  EXPECT_THAT(json.out, HasSubstr(views(3, "/info/3.htm\",\"views\":[{\"run\":" + runs[1] +
                                               ",\"views\":1}]}")));

  const CommandResult table = run_cli({"history", SCHOOL, "--journal", journal_.string()});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  const std::vector<std::string> lines = lines_of(table.out);
  // A heading, three articles and the closing date line make five.
  ASSERT_EQ(lines.size(), 5u) << table.out;
  // Last, the school's newest publication date and the days since.
  EXPECT_THAT(cells_of(lines[4]),
              ElementsAre("最近发布日期", day_before_today(0), "距今天数", "0"));
  EXPECT_THAT(json.out, ::testing::EndsWith(",\"newest_date\":\"" + day_before_today(0) +
                                            "\",\"days_since\":0}\n"));
  // Title and date come first, so the first run's column has index 2. The space after the id keeps
  // run 1 from matching run 10.
  EXPECT_THAT(cells_of(lines[0])[2], ::testing::StartsWith("运行" + runs[0] + " "));
  EXPECT_THAT(cells_of(lines[1]),
              ElementsAre(title(1), day_before_today(0), "5", "8",
                          "http://" + HOST + ":" + std::to_string(port_) + "/info/101.htm"));
  // A dash marks a run that did not see the article, which keeps it apart from a count of 0.
  EXPECT_THAT(cells_of(lines[2]),
              ElementsAre(title(2), day_before_today(0), "9", "-", ::testing::_));

  // A third run that keeps two runs leaves the second and itself.
  ASSERT_EQ(run_cli({"run", "--keep-runs", "2", "--journal", journal_.string(), "--out",
                     (folder_ / "third").string(), "--resolve",
                     HOST + ":" + std::to_string(port_) + ":127.0.0.1"},
                    SCHOOL + " http://" + HOST + ":" + std::to_string(port_) + "/\n")
                .exit_code,
            0);
  const CommandResult kept = run_cli({"history", SCHOOL, "--journal", journal_.string()});
  // Title, date, two runs and address make five cells; a third run would make six.
  EXPECT_THAT(cells_of(lines_of(kept.out)[0]), ::testing::SizeIs(5)) << kept.out;  // two runs
  EXPECT_THAT(kept.out, ::testing::Not(HasSubstr("运行" + runs[0] + " ")));

  // Pruning before tomorrow removes every ended run; then the school has no history left.
  const std::string tomorrow = [] {
    using namespace std::chrono;
    // The day is added to a day count before it is split into year, month and day, so 31 January
    // becomes 1 February.
    const year_month_day day{floor<days>(local_now()) + days(1)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return std::string(text);
  }();
  const CommandResult pruned =
      run_cli({"history", "--prune-before", tomorrow, "--journal", journal_.string()});
  ASSERT_EQ(pruned.exit_code, 0) << pruned.err;
  // Three runs were made, but --keep-runs 2 had already removed the first, so two are left to
  // delete.
  EXPECT_EQ(pruned.out, "已删除 2 次运行（开始于 " + tomorrow + " 之前）\n");
  const CommandResult empty = run_cli({"history", SCHOOL, "--journal", journal_.string()});
  // The command line is correct here, so an empty history exits with 1 and not with the 2 used for
  // mistakes.
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_THAT(empty.err, HasSubstr("holds no article of " + SCHOOL));
}

TEST(HistoryCommand, MistakesAreReportedWithTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // 2024-02-30 has the right shape but is no real day, so the check has to cover the calendar as
  // well as the pattern.
  const std::vector<Case> cases = {
      {{"history"}, "no SCHOOL given"},
      {{"history", "--prune-before", "2024-02-30"}, "--prune-before needs a date YYYY-MM-DD"},
      {{"history", "学校A", "--prune-before", "2024-01-01"}, "--prune-before goes alone"},
      {{"history", "学校A", "--since", "-3"}, "--since needs a number of days"},
      {{"run", "--keep-runs", "-1"}, "--keep-runs needs 0 or more runs"},
  };
  for (const Case& c : cases) {
    // Each case gets a school on standard input, so `run` cannot fail for lack of one and the
    // option remains the mistake.
    const CommandResult result = run_cli(c.args, "学校\n");
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace quorvane::testing
