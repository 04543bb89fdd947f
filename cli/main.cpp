// quorvane-cli: the collection engine without a window.
#include <cstdio>
#include <string>

#include "cli/commands.h"

namespace quorvane::cli {

namespace {

constexpr const char* USAGE =
    "usage: quorvane-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  entries [FILE|-]       print the entries a run would make of an input text, as JSON\n"
    "  fetch URL              print one page as the tool decodes it\n"
    "  inspect FILE|URL [--base URL] [--encoding NAME]\n"
    "                         print what the tool reads from one page, as JSON\n"
    "  run [FILE|-] [options] collect without a window; see `quorvane-cli run --help`\n"
    "  score MANIFEST.tsv [--exact-rules]\n"
    "                         compare the reading of saved articles with a person's reading\n";

}  // namespace

int usage_error(const std::string& message) {
  std::fprintf(stderr, "quorvane-cli: %s\n\n%s", message.c_str(), USAGE);
  return 2;
}

}  // namespace quorvane::cli

int main(int argc, char** argv) {
  using namespace quorvane::cli;
  if (argc < 2) return usage_error("no command given");
  const std::string command = argv[1];
  const Args args(argv + 2, argv + argc);
  if (command == "entries") return cmd_entries(args);
  if (command == "fetch") return cmd_fetch(args);
  if (command == "inspect") return cmd_inspect(args);
  if (command == "run") return cmd_run(args);
  if (command == "score") return cmd_score(args);
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  return usage_error("unknown command: " + command);
}
