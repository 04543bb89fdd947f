/*
 * Starts the built command as a child process and hands back its exit code and the text it wrote.
 * The input is first written to a scratch file, the child gets three files as its standard
 * streams, and the output is read back by path. `run_cli` blocks until the program ends, through
 * the platform's own `run_and_wait`. `RunningCommand` forks and returns at once, so that a test
 * can poll the growing files, send signals and collect the result with `wait`. The first changes
 * this process's environment for the child to inherit; the second builds a separate one.
 */
#include "command_runner.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/utf8_path.h"
#include "test_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifndef _WIN32
extern char** environ;
#endif

namespace quorvane::testing {

namespace {

namespace fs = std::filesystem;

// Both spellings are listed because variable names are case-sensitive on POSIX systems and
// programs differ in which one they read.
constexpr const char* PROXY_VARIABLES[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                           "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

int process_id() {
#ifdef _WIN32
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(getpid());
#endif
}

// Standard input, output and error go through files: no pipe can fill up and block.
fs::path scratch_file(const char* kind) {
  // Atomic, so that threads asking at the same time get different numbers; the process id keeps
  // apart test programs running side by side. The first run of process 4711 gets
  // quorvane_cli_4711_0_in, quorvane_cli_4711_1_out and quorvane_cli_4711_2_err.
  static std::atomic<int> counter{0};
  return fs::temp_directory_path() / ("quorvane_cli_" + std::to_string(process_id()) + "_" +
                                      std::to_string(counter++) + "_" + kind);
}

// An empty value removes the variable on both platforms: _putenv_s does so by itself, setenv would
// keep an empty entry. `run_cli` relies on this to restore a variable that was not set before.
void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
#endif
}

// The command must reach the test's own servers directly, whatever proxy the machine names, and
// keep its default journal in the tests' data folder, never in the user's own.
void prepare_environment() {
  for (const char* name : PROXY_VARIABLES) set_variable(name, "");
  set_variable("XDG_DATA_HOME", path_to_utf8(cli_data_home()));
}

#ifdef _WIN32

// One argument as the program's CommandLineToArgvW reads it back: in quotes when it has a
// space, tab or quote (or is empty), with backslashes before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    // Backslashes are held back until the next character is known, since they need doubling only
    // before a quote.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, each held backslash is doubled and one more escapes the quote itself: a
    // single backslash and a quote become three backslashes and a quote. Before any other
    // character the backslashes go out as they came.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes at the end stand before the closing quote, which an odd number of them would turn
  // into a literal one.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Opens a file with a handle that a child process may inherit. An output file is created or
// emptied, while the input file must already exist.
HANDLE inheritable(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Wide all the way: a narrow command line would pass Chinese arguments through the ANSI code
// page.
int run_and_wait(const fs::path& program, const std::vector<std::string>& arguments,
                 const fs::path& in, const fs::path& out, const fs::path& err) {
  // The program's path comes first because the child reads the first item of its command line as
  // its own name.
  std::wstring command_line = quoted(program.wstring());
  for (const std::string& argument : arguments)
    command_line += L" " + quoted(path_from_utf8(argument).wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below would be ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(in, false);
  startup.hStdOutput = inheritable(out, true);
  startup.hStdError = inheritable(err, true);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer. The TRUE lets the
  // child inherit the stream handles.
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  // The child holds its own copies by now, so these are closed whether or not it started; a file
  // that failed to open has nothing to close.
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

#else

int run_and_wait(const fs::path& program, const std::vector<std::string>& arguments,
                 const fs::path& in, const fs::path& out, const fs::path& err) {
  // `argv` points into these strings, so the list must be complete before the first pointer is
  // taken and must live until execv.
  std::vector<std::string> texts = {program.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {  // only async-signal-safe calls from here on
    const int in_fd = open(in.c_str(), O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 and 127 reach the caller as ordinary exit codes: a stream file could not be opened, or
    // the program could not be executed. _exit skips the exit handlers and stdio buffers copied
    // from the parent, which would otherwise run or be written twice.
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(126);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A program ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// Text written to standard output on Windows ends its lines with "\r\n"; the tests compare
// lines, not line ends.
std::string without_carriage_returns(std::string text) {
#ifdef _WIN32
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a carriage return only directly before a line feed, so a lone one inside a line or at
    // the very end stays.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
#else
  return text;
#endif
}

}  // namespace

fs::path cli_data_home() {
  static const fs::path home =
      fs::temp_directory_path() / ("quorvane_cli_data_" + std::to_string(process_id()));
  return home;
}

std::string cli_path() {
#ifdef _WIN32
  return QUORVANE_BINARY_DIR "/cli/quorvane-cli.exe";
#else
  return QUORVANE_BINARY_DIR "/cli/quorvane-cli";
#endif
}

CommandResult run_cli(const std::vector<std::string>& arguments, const std::string& input,
                      const Environment& environment) {
  const fs::path in = scratch_file("in"), out = scratch_file("out"), err = scratch_file("err");
  // The temporary stream is closed at the end of this statement, so the whole input is on disk
  // before the program opens it.
  std::ofstream(in, std::ios::binary) << input;
  // Comes before the caller's variables, so that `environment` can still override the data folder
  // or name a proxy.
  prepare_environment();
  // The program inherits this process's variables: set them for it, and put them back after.
  Environment before;
  for (const auto& [name, value] : environment) {
    const char* old = std::getenv(name.c_str());
    before.emplace_back(name, old != nullptr ? old : "");
    set_variable(name.c_str(), value);
  }
  // Braced initializers are evaluated from left to right, so the program has ended before its
  // output files are read.
  CommandResult result{run_and_wait(path_from_utf8(cli_path()), arguments, in, out, err),
                       without_carriage_returns(read_file(out)),
                       without_carriage_returns(read_file(err))};
  // Backwards, so that a name given twice ends at its first value: with A at 0 and then set to 1
  // and 2, `before` holds 0 and 1, and undoing 1 first leaves 0.
  for (auto variable = before.rbegin(); variable != before.rend(); ++variable) {
    set_variable(variable->first.c_str(), variable->second);
  }
  std::error_code ignored;  // a scratch file left behind in the temp folder is harmless
  fs::remove(in, ignored);
  fs::remove(out, ignored);
  fs::remove(err, ignored);
  return result;
}

#ifndef _WIN32

RunningCommand::RunningCommand(const std::vector<std::string>& arguments, const std::string& input)
    : in_(scratch_file("in")), out_(scratch_file("out")), err_(scratch_file("err")) {
  std::ofstream(in_, std::ios::binary) << input;
  const std::string program = cli_path();
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  // Everything the child needs is made before fork: the test's server threads may hold the
  // allocator's lock at that moment, so the child only opens, duplicates and executes.
  std::vector<std::string> environment_text;
  // Copies this process's variables without changing them, leaving out the proxies and the old
  // data folder; the tests' own data folder is added once after the loop.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = name == "XDG_DATA_HOME";
    for (const char* proxy : PROXY_VARIABLES) dropped = dropped || name == proxy;
    if (!dropped) environment_text.push_back(entry);
  }
  environment_text.push_back("XDG_DATA_HOME=" + cli_data_home().string());
  // Both arrays point into the string lists above, which must not change from here on, and end
  // with the null pointer that execve expects.
  std::vector<char*> argv, envp;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  for (std::string& text : environment_text) envp.push_back(text.data());
  envp.push_back(nullptr);
  const std::string in_path = in_.string(), out_path = out_.string(), err_path = err_.string();

  pid_ = fork();
  // The parent leaves here. After a failed fork `pid_` is -1, and the other methods then neither
  // signal nor wait.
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

// Kills and reaps a child that `wait` has not collected, so that no zombie remains and nothing
// writes to the files when they are removed.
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

// Rereads the whole file every 20 ms and counts line feeds, so a last line still being written
// does not count. The steady clock keeps the deadline independent of changes to the system time. A
// zero timeout returns false without looking.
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
    // Matches as soon as the text appears, even if its line is not finished yet.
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

// Blocks without a time limit, and reads the output files only after the child has ended, when
// they are complete.
CommandResult RunningCommand::wait() {
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  // The system may give a reaped process id to another process, so it is forgotten here; `send`
  // and the destructor then do nothing.
  pid_ = -1;
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out(), err()};
}

#endif

}  // namespace quorvane::testing
