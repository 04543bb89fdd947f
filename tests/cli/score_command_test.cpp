// The score command, run as the built program over the real pages and over mistakes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"

namespace quorvane {
namespace {

struct CliRun {
  int exit_code = -1;
  std::string out;  // standard output, then standard error
};

// `arguments` are separated by single spaces (none of them holds one).
CliRun run_score(const std::string& arguments) {
  // Extraction with >> splits on whitespace, so an empty string adds no words and the command runs
  // as a bare "score".
  std::vector<std::string> words = {"score"};
  std::istringstream in(arguments);
  for (std::string word; in >> word;) words.push_back(word);
  const testing::CommandResult result = testing::run_cli(words);
  // Anything on standard error lands after the summary, so last_line finds the summary only when a
  // successful run leaves standard error empty.
  return {result.exit_code, result.out + result.err};
}

const std::string MANIFEST = std::string(QUORVANE_TEST_DATA) + "/page/real/MANIFEST.tsv";

std::string last_line(const std::string& text) {
  // For "a\nb\n", end is 2 and start is 1, giving "b". Without an earlier newline start is npos,
  // and the unsigned end - start wraps to end + 1, the full length.
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

size_t line_count(const std::string& text) {
  size_t n = 0;
  // Counts newlines, so a last line without one is not included.
  for (char c : text) n += c == '\n';
  return n;
}

TEST(ScoreCommand, ExactRulesReportTodaysFiguresWithOneLinePerDisagreement) {
  const CliRun run = run_score(MANIFEST + " --exact-rules");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(last_line(run.out), "title 34/77 date 65/77 views 64/77 wrong-counts 10");
  // 43 + 12 + 13 disagreement lines and the summary make 69; wrong counts add no lines of their
  // own.
  EXPECT_EQ(line_count(run.out), (77u - 34) + (77u - 65) + (77u - 64) + 1);
  EXPECT_NE(
      run.out.find("articles/yjszs.cqjtu.edu.cn-info-1050-1840.html\ttitle\t读到「通知公告」"),
      std::string::npos);
}

TEST(ScoreCommand, PersonReadingIsTheDefault) {
  const CliRun run = run_score(MANIFEST);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::string summary = last_line(run.out);
  ASSERT_TRUE(summary.starts_with("title ")) << summary;
  int title = 0, date = 0, views = 0, wrong = -1, n = 0;
  // The literal 77s must match too: another date total stops the scan at 3 conversions. The title
  // total goes into n for its own check.
  ASSERT_EQ(std::sscanf(summary.c_str(), "title %d/%d date %d/77 views %d/77 wrong-counts %d",
                        &title, &n, &date, &views, &wrong),
            5)
      << summary;
  EXPECT_EQ(n, 77);
  EXPECT_GE(title, 75);
  EXPECT_GE(date, 74);
  EXPECT_GE(views, 74);
  EXPECT_EQ(wrong, 0);
  // At the lowest accepted scores this is 231 - 75 - 74 - 74 + 1 = 9 lines.
  EXPECT_EQ(line_count(run.out), static_cast<size_t>(3 * 77 - title - date - views + 1));
}

TEST(ScoreCommand, ArgumentMistakesAndUnreadableManifests) {
  // Exit code 2 marks a wrong command line, 1 a manifest that cannot be opened.
  EXPECT_EQ(run_score("").exit_code, 2);
  EXPECT_EQ(run_score(MANIFEST + " --fast").exit_code, 2);
  EXPECT_EQ(run_score(MANIFEST + " " + MANIFEST).exit_code, 2);
  const CliRun missing = run_score("/nonexistent/MANIFEST.tsv");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out.find("cannot open /nonexistent/MANIFEST.tsv"), std::string::npos)
      << missing.out;
}

}  // namespace
}  // namespace quorvane
