// Options of `quorvane-cli run`, read from its arguments.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "engine/run/collection_engine.h"
#include "engine/run/run_settings.h"
#include "export/output_location.h"

#include <chrono>

namespace quorvane::cli {

struct RunOptions {
  std::string input = "-";  // a file, or "-" for standard input
  RunSettings settings;
  std::string out_dir = default_output_dir();
  std::string search_base = std::string(SEARCH_BASE);
  std::vector<std::string> resolve;  // "HOST:PORT:ADDRESS"
  std::string ca_file;
  bool rows = false;
  bool out_given = false;    // --out was given (a resumed run otherwise keeps its own folder)
  std::string journal_file;  // empty: the default journal in the user's data folder
  bool no_journal = false;
  long long keep_runs = 0;      // the journal's runs to keep after this one; 0: all
  long long lease_seconds = 0;  // a shared journal's claim lease; 0: the default
  bool resume = false;
};

extern const char RUN_USAGE[];
// The options of `run`, in the one shape of every sub-command.
extern const CommandSpec RUN_COMMAND;

// The claim lease of a shared run, as the options ask.
std::chrono::milliseconds claim_lease(const RunOptions& options);

// Fills `options` from a parsed `run` command over the defaults already in `options` (the
// output folder and search base). False with a message in `error` for a malformed value.
bool read_run_options(const ParsedCommand& command, RunOptions& options, std::string& error);

}  // namespace quorvane::cli
