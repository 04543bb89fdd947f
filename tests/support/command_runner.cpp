#include "command_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace quorvane::testing {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

fs::path scratch_file(const char* kind) {
  static std::atomic<int> counter{0};
  return fs::temp_directory_path() / ("quorvane_cli_" + std::to_string(getpid()) + "_" +
                                      std::to_string(counter++) + "_" + kind);
}

}  // namespace

std::string cli_path() {
  return QUORVANE_BINARY_DIR "/cli/quorvane-cli";
}

CommandResult run_cli(const std::vector<std::string>& arguments, const std::string& input) {
  const fs::path in = scratch_file("in"), out = scratch_file("out"), err = scratch_file("err");
  std::ofstream(in, std::ios::binary) << input;
  // The command must reach the test's own servers directly, whatever proxy the machine names.
  std::string command =
      "env -u http_proxy -u HTTP_PROXY -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY " +
      quoted(cli_path());
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + a temporary string.
  for (const std::string& argument : arguments) command.append(" ").append(quoted(argument));
  command.append(" < ").append(quoted(in.string())).append(" > ").append(quoted(out.string()));
  command.append(" 2> ").append(quoted(err.string()));
  const int status = std::system(command.c_str());
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out),
                       read_file(err)};
  std::error_code ignored;  // a scratch file left behind in the temp folder is harmless
  fs::remove(in, ignored);
  fs::remove(out, ignored);
  fs::remove(err, ignored);
  return result;
}

}  // namespace quorvane::testing
