// `quorvane-cli export`: writes the records of a run that the journal holds into a workbook.
#include <cstdio>

#include "cli/commands.h"
#include "engine/core/whole_number.h"
#include "engine/platform/utf8_path.h"
#include "export/output_location.h"
#include "export/write_output.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "session/journal_export.h"

namespace quorvane::cli {

namespace {

// The option names listed here must stay the same as the strings that cmd_export passes to
// command.value().
const CommandSpec EXPORT = {
    "export",
    "usage: quorvane-cli export [--journal FILE|DB] [--run ID] [--out DIR]\n"
    "\n"
    "Writes the records of a run kept in the run journal into a new result workbook, in the\n"
    "order of an uninterrupted run, and prints the file's path. Without --run it takes the\n"
    "journal's last run that has no file yet (one whose file could not be written, or one that\n"
    "did not finish).\n"
    "\n"
    "options:\n"
    "  --journal FILE|DB  the run journal (default: journal.sqlite3 in the user's data folder),\n"
    "                   or postgresql://USER@HOST[:PORT]/DB (password from PGPASSWORD/~/.pgpass)\n"
    "  --run ID         the run's number, as the failure message of the run named it\n"
    "  --out DIR        output folder (default ./school_media_output)\n"
    "\n"
    "exit status: 0 when the file was written, 1 when it was not, 2 on bad arguments\n",
    {{"--journal", OptionSpec::Kind::value},
     {"--run", OptionSpec::Kind::value},
     {"--out", OptionSpec::Kind::value}},
    0,
    0,
    ""};

}  // namespace

// Checks the arguments first, then settles which run to export, by --run or by asking the journal,
// and hands its number to export_journal_run.
int cmd_export(const Args& args) {
  CommandStart start = start_command(EXPORT, args);
  if (!start.command) return start.exit_code;
  const ParsedCommand& command = *start.command;
  const std::optional<std::string> journal_text = command.value("--journal");
  // value_or takes a ready value, so default_output_dir() is called even when --out is given.
  const std::string out_dir = command.value("--out").value_or(default_output_dir());
  // Zero stands for "no --run given"; this works because the check below turns away zero and
  // negative numbers.
  long long run = 0;
  if (const std::optional<std::string> text = command.value("--run")) {
    const std::optional<long long> number = parse_whole_number(*text);
    if (!number || *number <= 0) {
      // A bad number ends the command here, before the journal is opened.
      return usage_error(EXPORT, "--run needs a run number, got \"" + *text + "\"");
    }
    run = *number;
  }
  try {
    const JournalAddress journal_file = journal_address_or_default(journal_text);
    if (run == 0) {
      // This Journal lives only inside the block, so it is destroyed before export_journal_run is
      // given the same address.
      Journal journal(journal_file);
      const std::optional<JournalRun> last = journal.last_unfinished_run();
      if (!last) {
        std::fprintf(stderr, "quorvane-cli: the journal %s holds no run without a file\n",
                     journal_file.display().c_str());
        // Finding no run to export counts as a failure: the message goes to standard error and
        // standard output stays empty.
        return 1;
      }
      run = last->id;
    }
    const std::string path = export_journal_run(journal_file, run, out_dir);
    if (default_output_format() == OutputFormat::csv) {
      // The note about charts goes to standard error, so that standard output carries only the
      // path and a script can read it from there.
      std::fprintf(stderr, "%s\n", std::string(CHARTS_NEED_WORKBOOK).c_str());
    }
    std::printf("%s\n", path.c_str());
    return 0;
  } catch (const std::exception& failure) {
    // Exceptions from resolving the address, opening the journal, the lookup and the export itself
    // all end up here and become exit status 1.
    std::fprintf(stderr, "quorvane-cli: export failed: %s\n", failure.what());
    return 1;
  }
}

}  // namespace quorvane::cli
