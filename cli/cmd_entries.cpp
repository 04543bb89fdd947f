// `quorvane-cli entries [FILE|-]`: the entries a run would make of an input text, as JSON.
#include <cstdio>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/json_writer.h"
#include "engine/core/input_entries.h"

namespace quorvane::cli {

int cmd_entries(const Args& args) {
  if (args.size() > 1)
    return usage_error("entries takes at most one FILE (or - for standard input)");
  if (!args.empty() && args[0].size() > 1 && args[0][0] == '-') {
    return usage_error("entries: unknown option " + args[0]);
  }
  std::string text, error;
  if (!read_input(args.empty() ? "-" : args[0], text, error)) {
    std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return 1;
  }
  std::string out = "[";
  const auto entries = parse_input_entries(text);
  for (size_t i = 0; i < entries.size(); ++i) {
    out += i ? ",\n " : "\n ";
    out += "{\"school_name\":" + json_string(entries[i].school_name) +
           ",\"manual_sources\":" + json_string_array(entries[i].manual_sources) + "}";
  }
  out += entries.empty() ? "]\n" : "\n]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace quorvane::cli
