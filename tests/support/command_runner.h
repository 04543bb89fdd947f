// Runs the built quorvane-cli as a user runs it, with a given standard input, and collects its
// exit code and both output streams. The one place where tests start a program.
#pragma once

#include <string>
#include <vector>

namespace quorvane::testing {

struct CommandResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The path of the built command.
std::string cli_path();

// `arguments` (UTF-8) are passed to the program unchanged, one each: no shell in between, and
// on Windows through the wide command line, so Chinese file names arrive intact.
CommandResult run_cli(const std::vector<std::string>& arguments, const std::string& input = "");

}  // namespace quorvane::testing
