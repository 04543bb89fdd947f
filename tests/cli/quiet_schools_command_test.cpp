// Which schools have stopped publishing, as a run through the command writes it into 学校汇总:
// a batch of four loopback schools — one whose newest article is 20 days old, one that published
// today, one whose site lists nothing, one whose site cannot be reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "command_runner.h"
#include "engine/platform/utf8_path.h"
#include "fixture_site.h"
#include "loopback_server.h"
#include "site_parts.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The rows of 学校汇总, by school name (its cells from the second on).
std::map<std::string, std::vector<std::string>> school_summary(const std::string& workbook) {
  const fs::path listing = workbook + ".txt";
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/run/read_workbook.py' '" +
                              workbook + "' --all-sheets > '" + listing.string() + "'";
  std::map<std::string, std::vector<std::string>> rows;
  if (std::system(command.c_str()) != 0) return rows;
  bool inside = false;
  for (const std::string& line : split(read_file(listing), '\n')) {
    if (line.rfind("== ", 0) == 0) {
      inside = line == "== 学校汇总";
      continue;
    }
    std::vector<std::string> cells = split(line, '\t');
    if (!inside || cells.empty() || cells[0] == "学校名称") continue;
    while (cells.size() < 6) cells.emplace_back();  // trailing empty cells
    rows[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
  }
  return rows;
}

TEST(QuietSchoolsCommand, TheSummaryTellsWhoWentQuietWhoHasNothingAndWhoseSiteFailed) {
#ifdef _WIN32
  GTEST_SKIP() << "reads the workbook back with Debian's python3-openpyxl";
#endif
  FixtureSite quiet("沉寂中学", 6, 20);
  FixtureSite busy("活跃中学", 6, 0);
  FixtureSite empty("空站中学", 0);
  LoopbackServer gone;
  const int gone_port = gone.start();
  gone.stop();  // nothing listens there any more: every fetch fails
  ScratchFolder folder;
  const std::string input = "沉寂中学 " + quiet.home() + "\n活跃中学 " + busy.home() +
                            "\n空站中学 " + empty.home() +
                            "\n失联中学 http://127.0.0.1:" + std::to_string(gone_port) + "/\n";
  const CommandResult run = run_cli(
      {"run", "--no-journal", "--days", "30", "--out", path_to_utf8(folder.path() / "out")}, input);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> printed = split(run.out, '\n');
  ASSERT_FALSE(printed.empty());

  const auto rows = school_summary(printed.back());
  // 文章数, 有浏览数条数, 最近发布日期, 距今天数, 更新提醒
  EXPECT_THAT(rows.at("沉寂中学"),
              ElementsAre("6", "6", day_before_today(20), "20", "超过 14 天未发布"));
  EXPECT_THAT(rows.at("活跃中学"), ElementsAre("6", "6", day_before_today(0), "0", ""));
  EXPECT_THAT(rows.at("空站中学"), ElementsAre("0", "0", "", "", "未找到文章"));
  EXPECT_THAT(rows.at("失联中学"), ElementsAre("0", "0", "", "", "网站无法读取，未能判断是否更新"));
  EXPECT_EQ(rows.size(), 4u);

  // A higher threshold calls nobody quiet.
  const CommandResult lenient = run_cli({"run", "--no-journal", "--days", "30", "--quiet-days",
                                         "20", "--out", path_to_utf8(folder.path() / "lenient")},
                                        "沉寂中学 " + quiet.home() + "\n");
  ASSERT_EQ(lenient.exit_code, 0) << lenient.err;
  EXPECT_THAT(school_summary(split(lenient.out, '\n').back()).at("沉寂中学"),
              ElementsAre("6", "6", day_before_today(20), "20", ""));

  const CommandResult wrong = run_cli({"run", "--quiet-days", "-1"}, input);
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_THAT(wrong.err, ::testing::HasSubstr("--quiet-days needs 0 or more days"));
}

}  // namespace
}  // namespace quorvane::testing
