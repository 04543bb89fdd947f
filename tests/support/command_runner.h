// Runs the built quorvane-cli as a user runs it, with a given standard input, and collects its
// exit code and both output streams. The one place where tests start a program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct CommandResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The path of the built command.
std::string cli_path();

// The data folder ($XDG_DATA_HOME) of every command the tests start: the default journal goes
// there, never into the user's own folder.
std::filesystem::path cli_data_home();

// Variables set for one program alone, on top of the tests' own; an empty value removes one.
using Environment = std::vector<std::pair<std::string, std::string>>;

// `arguments` (UTF-8) are passed to the program unchanged, one each: no shell in between, and
// on Windows through the wide command line, so Chinese file names arrive intact.
CommandResult run_cli(const std::vector<std::string>& arguments, const std::string& input = "",
                      const Environment& environment = {});

#ifndef _WIN32
// The command started in the background, to watch and signal while it runs (POSIX signals, so
// Linux only). The destructor kills it if it still runs.
class RunningCommand {
 public:
  explicit RunningCommand(const std::vector<std::string>& arguments, const std::string& input = "");
  ~RunningCommand();
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

  // Waits until standard output holds at least `count` whole lines; false after `timeout`.
  bool wait_for_out_lines(std::size_t count, std::chrono::milliseconds timeout);
  // Waits until standard error holds `text`; false after `timeout`.
  bool wait_for_err(const std::string& text, std::chrono::milliseconds timeout);
  std::string out() const;
  std::string err() const;
  void send(int signal_number);
  // Waits for the end; exit_code is -1 when a signal ended it (then `signal` says which).
  CommandResult wait();
  int signal() const { return signal_; }

 private:
  pid_t pid_ = -1;
  int signal_ = 0;
  std::filesystem::path in_, out_, err_;
};
#endif

}  // namespace quorvane::testing
