#include "command_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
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

// Every proxy variable: the command must reach the test's own servers directly.
constexpr const char* PROXY_VARIABLES[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                           "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

}  // namespace

fs::path cli_data_home() {
  static const fs::path home =
      fs::temp_directory_path() / ("quorvane_cli_data_" + std::to_string(getpid()));
  return home;
}

std::string cli_path() {
  return QUORVANE_BINARY_DIR "/cli/quorvane-cli";
}

CommandResult run_cli(const std::vector<std::string>& arguments, const std::string& input) {
  const fs::path in = scratch_file("in"), out = scratch_file("out"), err = scratch_file("err");
  std::ofstream(in, std::ios::binary) << input;
  // The command must reach the test's own servers directly, whatever proxy the machine names.
  std::string command = "env";
  for (const char* variable : PROXY_VARIABLES) command += std::string(" -u ") + variable;
  command += " XDG_DATA_HOME=" + quoted(cli_data_home().string()) + " " + quoted(cli_path());
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command +=
      " < " + quoted(in.string()) + " > " + quoted(out.string()) + " 2> " + quoted(err.string());
  const int status = std::system(command.c_str());
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out),
                       read_file(err)};
  std::error_code ignored;  // a scratch file left behind in the temp folder is harmless
  fs::remove(in, ignored);
  fs::remove(out, ignored);
  fs::remove(err, ignored);
  return result;
}

RunningCommand::RunningCommand(const std::vector<std::string>& arguments, const std::string& input)
    : in_(scratch_file("in")), out_(scratch_file("out")), err_(scratch_file("err")) {
  std::ofstream(in_, std::ios::binary) << input;
  const std::string program = cli_path();
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  // Everything the child needs is made before fork: the test's server threads may hold the
  // allocator's lock at that moment, so the child only opens, duplicates and executes.
  std::vector<std::string> environment_text;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = name == "XDG_DATA_HOME";
    for (const char* proxy : PROXY_VARIABLES) dropped = dropped || name == proxy;
    if (!dropped) environment_text.push_back(entry);
  }
  environment_text.push_back("XDG_DATA_HOME=" + cli_data_home().string());
  std::vector<char*> argv, envp;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  for (std::string& text : environment_text) envp.push_back(text.data());
  envp.push_back(nullptr);
  const std::string in_path = in_.string(), out_path = out_.string(), err_path = err_.string();

  pid_ = fork();
  if (pid_ != 0) return;
  const int in = open(in_path.c_str(), O_RDONLY);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

RunningCommand::~RunningCommand() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove(in_, ignored);
  fs::remove(out_, ignored);
  fs::remove(err_, ignored);
}

bool RunningCommand::wait_for_out_lines(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = out();
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) {
      return true;
    }
    usleep(20'000);
  }
  return false;
}

bool RunningCommand::wait_for_err(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (err().find(text) != std::string::npos) return true;
    usleep(20'000);
  }
  return false;
}

std::string RunningCommand::out() const {
  return read_file(out_);
}

std::string RunningCommand::err() const {
  return read_file(err_);
}

void RunningCommand::send(int signal_number) {
  if (pid_ > 0) kill(pid_, signal_number);
}

CommandResult RunningCommand::wait() {
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  pid_ = -1;
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out(), err()};
}

}  // namespace quorvane::testing
