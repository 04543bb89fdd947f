// The `entries` sub-command as a user runs it: input on standard input or in a file, JSON out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

const std::string CLI = QUORVANE_BINARY_DIR "/cli/quorvane-cli";

struct Result {
  int exit_code;
  std::string out;
};

// Runs a shell command line and collects its standard output and exit code.
Result run(const std::string& command_line) {
  Result result{-1, {}};
  FILE* pipe = popen(command_line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) result.out.append(buf.data(), n);
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string temp_file_with(const std::string& content) {
  static int counter = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("quorvane-entries-" + std::to_string(getpid()) + "-" +
                     std::to_string(counter++) + ".txt");
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

TEST(EntriesCommand, PrintsEveryEntryOfAFileAsJson) {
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
  const Result r = run(CLI + " entries " + file);
  std::filesystem::remove(file);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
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
  EXPECT_EQ(run("printf ' \\n，\\n' | " + CLI + " entries -").out, "[]\n");
  EXPECT_EQ(run("printf '学校' | " + CLI + " entries").out,
            "[\n {\"school_name\":\"学校\",\"manual_sources\":[]}\n]\n");
}

TEST(EntriesCommand, BadArgumentsExitWithUsage) {
  EXPECT_EQ(run(CLI + " entries a b 2>/dev/null").exit_code, 2);
  EXPECT_EQ(run(CLI + " entries --bogus 2>/dev/null").exit_code, 2);
  EXPECT_EQ(run(CLI + " 2>/dev/null").exit_code, 2);
  EXPECT_EQ(run(CLI + " nonsense 2>/dev/null").exit_code, 2);
  EXPECT_EQ(run(CLI + " entries /nonexistent/file 2>/dev/null").exit_code, 1);
}

}  // namespace
