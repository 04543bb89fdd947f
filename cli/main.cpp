// quorvane-cli: the collection engine without a window.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "engine/core/settings.h"
#include "engine/platform/program_arguments.h"

namespace quorvane::cli {

namespace {

// Kept by hand beside the dispatch in main: a new command needs a line here, a branch there and a
// declaration in commands.h.
constexpr const char* USAGE =
    "usage: quorvane-cli COMMAND [ARGS]\n"
    "       quorvane-cli --version\n"
    "\n"
    "commands (each answers --help):\n"
    "  entries [FILE|-]       print the entries a run would make of an input text, as JSON\n"
    "  export                 write a run kept in the run journal into a workbook\n"
    "  fetch URL              print one page as the tool decodes it\n"
    "  history SCHOOL         a school's articles with their view count in each kept run\n"
    "  inspect FILE|URL       print what the tool reads from one page, as JSON\n"
    "  join --journal DB      take part in an unfinished run of a shared journal\n"
    "  run [FILE|-]           collect without a window\n"
    "  score MANIFEST.tsv     compare the reading of saved articles with a person's reading\n";

// Writes to standard error, so a script reading standard output never takes the message for a
// result; 2 is the exit code for bad arguments.
int main_usage_error(const std::string& message) {
  std::fprintf(stderr, "quorvane-cli: %s\n\n%s", message.c_str(), USAGE);
  return 2;
}

}  // namespace

}  // namespace quorvane::cli

// Picks the sub-command by exact, case-sensitive comparison and returns its exit code unchanged.
int main(int argc, char** argv) {
  using namespace quorvane::cli;
  // The list starts with the command, not the program's name, so all[0] is what gets compared
  // below.
  const Args all = quorvane::utf8_arguments(argc, argv);
  if (all.empty()) return main_usage_error("no command given");
  const std::string& command = all[0];
  // begin() + 1 is valid only because an empty list has already returned; a lone command gets an
  // empty Args.
  const Args args(all.begin() + 1, all.end());
  if (command == "entries") return cmd_entries(args);
  if (command == "export") return cmd_export(args);
  if (command == "fetch") return cmd_fetch(args);
  if (command == "history") return cmd_history(args);
  if (command == "inspect") return cmd_inspect(args);
  if (command == "join") return cmd_join(args);
  if (command == "run") return cmd_run(args);
  if (command == "score") return cmd_score(args);
  // Help that was asked for goes to standard output with exit code 0, unlike the same text after a
  // mistake.
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (command == "--version" || command == "-V") {
    std::printf("quorvane-cli %s\n", std::string(quorvane::APP_VERSION).c_str());
    return 0;
  }
  return main_usage_error("unknown command: " + command);
}
