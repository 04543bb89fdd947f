// Options of `quorvane-cli run`, read from its arguments.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.h"
#include "engine/run/run_settings.h"

namespace quorvane::cli {

struct RunOptions {
  std::string input = "-";  // a file, or "-" for standard input
  RunSettings settings;
  std::string out_dir;
  std::string search_base;
  std::vector<std::string> resolve;  // "HOST:PORT:ADDRESS"
  std::string ca_file;
  bool rows = false;
  bool help = false;
};

extern const char* const RUN_USAGE;

// Fills `options` from the arguments after "run", starting from the defaults. False with a
// message in `error` for an unknown option, a missing or malformed value, or a second input.
bool parse_run_options(const Args& args, RunOptions& options, std::string& error);

// A whole number in decimal, optionally signed, with nothing else around it.
bool parse_whole_number(const std::string& text, long long& value);

}  // namespace quorvane::cli
