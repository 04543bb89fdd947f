// `quorvane-cli join --journal postgresql://… [--run ID]`: takes part in a run that another
// process began on a shared journal.
#include <cstdio>

#include "cli/commands.h"
#include "cli/run_options.h"
#include "cli/shared_run_command.h"
#include "engine/core/whole_number.h"

namespace quorvane::cli {

namespace {

// Lets this process work on a run that already exists in a shared journal. cmd_join turns the
// arguments into RunOptions, adds two demands of its own (a journal must be named, a run id must
// be above 0) and hands over to take_part_in_run, whose result is the exit code. read_run_options
// and positive report through the same error string, so a failure of the first has to end the
// command before the second runs.
const CommandSpec JOIN = {
    "join",
    "usage: quorvane-cli join --journal DB [--run ID] [--parallel N] [--out DIR]\n"
    "                         [--lease-seconds N] [--rows] [--resolve HOST:PORT:ADDRESS]\n"
    "\n"
    "Takes part in the journal's newest unfinished run (or run ID) that other processes, on this\n"
    "or other computers, work on: claims the next entry nobody holds, crawls it (--parallel\n"
    "sites at once), commits its rows per source, and renews the claim while it works. An entry\n"
    "whose claim ran out (its process died) is taken over, keeping its finished sources. The\n"
    "process that finds every entry done writes the workbook into --out and prints its path.\n"
    "\n"
    "options:\n"
    "  --journal DB         the shared journal: postgresql://USER@HOST[:PORT]/DB or any libpq\n"
    "                       connection string (password from PGPASSWORD or ~/.pgpass)\n"
    "  --run ID             the run to join (default: the newest unfinished one)\n"
    "  --parallel N         sites crawled at once by this process (default 1)\n"
    "  --out DIR            output folder for the workbook (default ./school_media_output)\n"
    "  --lease-seconds N    how long a claim holds without renewal (default 120)\n"
    "  --rows               print each row as one JSON line\n"
    "\n"
    "exit status: 0 when the run's entries are all done, 1 on failure, 2 on bad arguments,\n"
    "3 when a stop request ended this process's part\n",
    {{"--journal", OptionSpec::Kind::value},
     {"--run", OptionSpec::Kind::value},
     {"--parallel", OptionSpec::Kind::value},
     {"--out", OptionSpec::Kind::value},
     {"--lease-seconds", OptionSpec::Kind::value},
     {"--rows", OptionSpec::Kind::flag},
     {"--resolve", OptionSpec::Kind::repeated_value},
     {"--cacert", OptionSpec::Kind::value}},
    0,
    0,
    ""};

// A positive whole number, or nothing with the message in `error`.
std::optional<long long> positive(const ParsedCommand& command, std::string_view name,
                                  std::string& error) {
  const std::optional<std::string> text = command.value(name);
  if (!text) return std::nullopt;
  const std::optional<long long> number = parse_whole_number(*text);
  // A missing option leaves error alone; a bad one sets it. A refused number is still returned:
  // "0" gives both 0 and a message, so the caller must test error before using the result.
  if (!number || *number <= 0) error = std::string(name) + " needs a number above 0";
  return number;
}

}  // namespace

int cmd_join(const Args& args) {
  CommandStart start = start_command(JOIN, args);
  if (!start.command) return start.exit_code;
  const ParsedCommand& command = *start.command;
  RunOptions options;
  std::string error;
  if (!read_run_options(command, options, error)) return usage_error(JOIN, error);
  // `run` falls back to a default journal when none is named; here that is a usage error, as there
  // would be no shared run to join.
  if (options.journal_file.empty()) return usage_error(JOIN, "--journal names the shared journal");
  const std::optional<long long> run = positive(command, "--run", error);
  // The message is tested, not the value, because an empty run can mean either no --run or text
  // that is no number.
  if (!error.empty()) return usage_error(JOIN, error);
  // Without --run the empty value is passed on, which stands for the newest unfinished run.
  return take_part_in_run(options, run, claim_lease(options));
}

}  // namespace quorvane::cli
