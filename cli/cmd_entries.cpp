// `quorvane-cli entries [FILE|-]`: the entries a run would make of an input text, as JSON.
#include <cstdio>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/json_writer.h"
#include "engine/core/input_entries.h"

namespace quorvane::cli {

namespace {

const CommandSpec ENTRIES = {
    "entries",
    "usage: quorvane-cli entries [FILE|-]\n"
    "\n"
    "Prints, as JSON, the entries (school name and given addresses) that a run would make of the\n"
    "input text in FILE, or of standard input when FILE is - or missing.\n",
    {},
    0,
    1,
    "FILE"};

}  // namespace

// Reads the whole input before building the JSON in one string and printing it last, so a failed
// read returns 1 with nothing on standard output.
int cmd_entries(const Args& args) {
  CommandStart start = start_command(ENTRIES, args);
  // Without a parsed command there is nothing to run, and the exit code set by start_command is
  // passed on.
  if (!start.command) return start.exit_code;
  const std::vector<std::string>& operands = start.command->operands;
  std::string text, error;
  if (!read_input(operands.empty() ? "-" : operands[0], text, error)) {
    std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return 1;
  }
  std::string out = "[";
  const auto entries = parse_input_entries(text);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The separator goes before each entry, so no comma follows the last one.
    out += i ? ",\n " : "\n ";
    out += "{\"school_name\":" + json_string(entries[i].school_name) +
           ",\"manual_sources\":" + json_string_array(entries[i].manual_sources) + "}";
  }
  // No entries give "[]" on one line; otherwise the closing bracket stands on its own line.
  out += entries.empty() ? "]\n" : "\n]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace quorvane::cli
