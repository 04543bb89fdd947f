// The `entries` sub-command as a user runs it: input on standard input or in a file, JSON out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "command_runner.h"
#include "engine/platform/utf8_path.h"

namespace quorvane::testing {
namespace {

// Writes the bytes unchanged, so \r\n reaches the command as given. The unnamed stream is
// destroyed at the end of its statement, which closes the file before the path is returned. The
// caller removes the file.
std::string temp_file_with(const std::string& content) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("quorvane-entries-" + std::to_string(std::random_device{}()) + ".txt");
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

TEST(EntriesCommand, PrintsEveryEntryOfAFileAsJson) {
  // Twelve lines give eleven entries: the line holding only separators yields none.
  const std::string file = temp_file_with(
      "学校A https://a.edu.cn/\r\n"
      "https://a.edu.cn\n"
      "www.a.edu.cn/xwzx\n"
      "HTTP://A.EDU.CN:81/\n"
      "学校A，学校B\n"
      "学校A、学校B\n"
      "学校A ;; https://a.edu.cn\n"
      "，；,;\n"
      "No.1中学\n"
      "/news.html\n"
      "学校A https://a.edu.cn https://a.edu.cn\n"
      "名\"字\\ \x01\n");
  const CommandResult r = run_cli({"entries", file});
  // Removed before the assertions, since a failing ASSERT leaves the test at once.
  std::filesystem::remove(file);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(
      r.out,
      "[\n"
      " {\"school_name\":\"学校A\",\"manual_sources\":[\"https://a.edu.cn/\"]},\n"
      " {\"school_name\":\"a.edu.cn\",\"manual_sources\":[\"https://a.edu.cn\"]},\n"
      " {\"school_name\":\"www.a.edu.cn\",\"manual_sources\":[\"https://www.a.edu.cn/xwzx\"]},\n"
      " {\"school_name\":\"a.edu.cn\",\"manual_sources\":[\"HTTP://A.EDU.CN:81/\"]},\n"
      " {\"school_name\":\"学校A 学校B\",\"manual_sources\":[]},\n"
      " {\"school_name\":\"学校A、学校B\",\"manual_sources\":[]},\n"
      " {\"school_name\":\"学校A\",\"manual_sources\":[\"https://a.edu.cn\"]},\n"
      " {\"school_name\":\"no.1中学\",\"manual_sources\":[\"https://No.1中学\"]},\n"
      " {\"school_name\":\"/news.html\",\"manual_sources\":[]},\n"
      " {\"school_name\":\"学校A\",\"manual_sources\":[\"https://a.edu.cn\"]},\n"
      " {\"school_name\":\"名\\\"字\\\\ \\u0001\",\"manual_sources\":[]}\n"
      "]\n");
}

TEST(EntriesCommand, ReadsStandardInputAndPrintsEmptyList) {
  // "-" and no argument both mean standard input. The second input has no final newline and still
  // counts as an entry.
  EXPECT_EQ(run_cli({"entries", "-"}, " \n，\n").out, "[]\n");
  EXPECT_EQ(run_cli({"entries"}, "学校").out,
            "[\n {\"school_name\":\"学校\",\"manual_sources\":[]}\n]\n");
}

// On Windows the arguments arrive in the ANSI code page unless the program reads the wide
// command line, and a file opened from a plain string is looked up in that code page too.
TEST(EntriesCommand, OpensAFileWhoseFolderAndNameAreChinese) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      path_from_utf8("quorvane-资料-" + std::to_string(std::random_device{}()));
  // The folder holds just this test's file, so remove_all can clear both in one call.
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / path_from_utf8("学校名单.txt");
  std::ofstream(file, std::ios::binary) << "学校A https://a.edu.cn/\n";
  const CommandResult r = run_cli({"entries", path_to_utf8(file)});
  std::filesystem::remove_all(folder);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "[\n {\"school_name\":\"学校A\",\"manual_sources\":[\"https://a.edu.cn/\"]}\n]\n");
}

TEST(EntriesCommand, BadArgumentsExitWithUsage) {
  // Mistakes in the command line exit with 2. The last case is well formed but its file cannot be
  // opened, which exits with 1.
  EXPECT_EQ(run_cli({"entries", "a", "b"}).exit_code, 2);
  EXPECT_EQ(run_cli({"entries", "--bogus"}).exit_code, 2);
  EXPECT_EQ(run_cli({}).exit_code, 2);
  EXPECT_EQ(run_cli({"nonsense"}).exit_code, 2);
  EXPECT_EQ(run_cli({"entries", "/nonexistent/file"}).exit_code, 1);
}

}  // namespace
}  // namespace quorvane::testing
