/*
 * Holds the help text and option table of `run` and turns its parsed arguments into RunOptions.
 * read_run_options resets the settings, reads numbers, --resolve entries, texts and flags, and
 * along the way tests ranges and clashing options. It stops at the first problem with a message in
 * `error`; fields read before that are already changed, so a caller must drop the options after
 * false. A number or text option that is not given leaves its field alone, which is how the
 * caller's output folder and search base survive. claim_lease later turns the stored seconds into
 * a duration.
 */
#include "cli/run_options.h"

#include <iterator>
#include <optional>

#include "engine/core/settings.h"
#include "engine/core/whole_number.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "session/shared_run.h"

namespace quorvane::cli {

// The extern declaration in the header gives this const array external linkage; without that
// include it would be local to this file and other users would fail to link. The defaults named in
// the text are plain words, so a changed default has to be changed here by hand too.
const char RUN_USAGE[] =
    "usage: quorvane-cli run [FILE|-] [options]\n"
    "\n"
    "       quorvane-cli run --resume [options]\n"
    "\n"
    "Collects recent articles for the schools in FILE (standard input when FILE is - or\n"
    "missing), one school per line, and writes the result workbook. Log lines go to standard\n"
    "error as they arrive; at the end the path of the written file is printed. The output\n"
    "folder is tested before anything is fetched. Every record goes into the run journal as it\n"
    "is made. The first Ctrl-C (SIGINT or SIGTERM) stops the run after the fetch in progress\n"
    "and writes the rows so far; a second one quits at once.\n"
    "\n"
    "options:\n"
    "  --days N              how many days to look back (default 30)\n"
    "  --max-articles N      most article records per source (default 80)\n"
    "  --max-pages N         most pages scanned per source (default 12)\n"
    "  --parallel N          crawl up to N sources at the same time, never two requests to one\n"
    "                        host at once (default 1: one source after another)\n"
    "  --quiet-days N        in the per-school summary, remind of a school whose newest\n"
    "                        article is more than N days old (default 14)\n"
    "  --out DIR             output folder (default ./school_media_output)\n"
    "  --search-base URL     web search service address (default https://www.bing.com)\n"
    "  --resolve HOST:PORT:ADDRESS\n"
    "                        connect to ADDRESS for HOST:PORT (repeatable)\n"
    "  --cacert FILE         trust the certificates in FILE instead of the system ones\n"
    "  --rows                print every row as a JSON line on standard output\n"
    "  --exact-rules         crawl by the fixed rules (a breadth-first scan of section\n"
    "                        pages, every link that looks like an article, in the order\n"
    "                        seen) and read article pages by the fixed page rules instead\n"
    "                        of as a person reads them (headline, date and view count)\n"
    "  --no-script-counts    leave a count empty when only the page's script shows it\n"
    "                        (by default its display call is made once per article; calls\n"
    "                        that count a visit are never made)\n"
    "  --ignore-robots       fetch the pages a site's robots.txt keeps out, without its\n"
    "                        Crawl-delay (by default robots.txt is read once per host and\n"
    "                        obeyed; Retry-After and firewall blocks are kept either way)\n"
    "  --journal FILE|DB     the run journal (default: journal.sqlite3 in the user's data\n"
    "                        folder, the one the window uses), or a shared one on a\n"
    "                        PostgreSQL server: postgresql://USER@HOST[:PORT]/DB or any\n"
    "                        libpq connection string; the password only from PGPASSWORD\n"
    "                        or ~/.pgpass, never in the string\n"
    "  --no-journal          keep no journal\n"
    "  --keep-runs N         once the run has ended, keep only the journal's N latest runs\n"
    "                        (this one included; default 0: keep every run)\n"
    "  --lease-seconds N     on a shared journal (a server), how long this process's claim\n"
    "                        on an entry holds without renewal before another process takes\n"
    "                        it over (default 120); other processes `join` the run\n"
    "  --resume              finish the journal's last unfinished run: its finished sources\n"
    "                        are not fetched again; its entries, settings and (unless --out\n"
    "                        is given) output folder are used\n"
    "\n"
    "exit status: 0 when the file was written, 1 when the run failed, 2 on bad arguments,\n"
    "3 when a stop request ended the run early and the rows so far were written\n";

namespace {

// Paired by position with the `numbers` array in read_run_options: the sixth name, --quiet-days,
// fills the sixth target, quiet_days. The loop there runs over the length of this list, so a name
// added without its target would read past the end of `numbers`.
constexpr std::string_view NUMBER_OPTIONS[] = {"--days",         "--max-articles", "--max-pages",
                                               "--parallel",     "--keep-runs",    "--quiet-days",
                                               "--lease-seconds"};

}  // namespace

// read_run_options looks up each of these options by the same spelling, so a rename has to be made
// in both places. The kind must fit the way the option is read: value() for a single value,
// values() for --resolve, flag() for the switches.
const CommandSpec RUN_COMMAND = {"run",
                                 RUN_USAGE,
                                 {{"--days", OptionSpec::Kind::value},
                                  {"--max-articles", OptionSpec::Kind::value},
                                  {"--max-pages", OptionSpec::Kind::value},
                                  {"--parallel", OptionSpec::Kind::value},
                                  {"--quiet-days", OptionSpec::Kind::value},
                                  {"--out", OptionSpec::Kind::value},
                                  {"--search-base", OptionSpec::Kind::value},
                                  {"--resolve", OptionSpec::Kind::repeated_value},
                                  {"--cacert", OptionSpec::Kind::value},
                                  {"--rows", OptionSpec::Kind::flag},
                                  {"--exact-rules", OptionSpec::Kind::flag},
                                  {"--no-script-counts", OptionSpec::Kind::flag},
                                  {"--ignore-robots", OptionSpec::Kind::flag},
                                  {"--journal", OptionSpec::Kind::value},
                                  {"--no-journal", OptionSpec::Kind::flag},
                                  {"--keep-runs", OptionSpec::Kind::value},
                                  {"--resume", OptionSpec::Kind::flag},
                                  {"--lease-seconds", OptionSpec::Kind::value}},
                                 0,
                                 1,
                                 "FILE"};

std::chrono::milliseconds claim_lease(const RunOptions& options) {
  // Seconds convert to milliseconds without loss, so 45 gives a lease of 45000 ms; 0, the value
  // when the option is absent, falls through to the default.
  if (options.lease_seconds > 0) return std::chrono::seconds(options.lease_seconds);
  return DEFAULT_CLAIM_LEASE;
}

bool read_run_options(const ParsedCommand& command, RunOptions& options, std::string& error) {
  // Settings from an earlier use of the same object do not carry over. keep_runs and lease_seconds
  // lie outside the settings and keep what the caller had unless their options are given.
  options.settings = RunSettings{};
  long long* const numbers[] = {&options.settings.days,      &options.settings.max_articles,
                                &options.settings.max_pages, &options.settings.parallel_sources,
                                &options.keep_runs,          &options.settings.quiet_days,
                                &options.lease_seconds};
  for (size_t i = 0; i < std::size(NUMBER_OPTIONS); ++i) {
    const std::optional<std::string> text = command.value(NUMBER_OPTIONS[i]);
    if (!text) continue;
    const std::optional<long long> number = parse_whole_number(*text);
    if (!number) {
      error = std::string(NUMBER_OPTIONS[i]) + " needs a whole number, got \"" + *text + "\"";
      return false;
    }
    *numbers[i] = *number;
  }
  for (const std::string& entry : command.values("--resolve")) {
    // Entries are checked one at a time and added behind those already in the list, so the order
    // of the command line is kept, and reading twice into the same object would add them twice.
    if (!is_resolve_entry(entry)) {
      error = "--resolve needs HOST:PORT:ADDRESS, got \"" + entry + "\"";
      return false;
    }
    options.resolve.push_back(entry);
  }
  const std::string_view text_options[] = {"--out", "--search-base", "--cacert", "--journal"};
  std::string* const texts[] = {&options.out_dir, &options.search_base, &options.ca_file,
                                &options.journal_file};
  for (size_t i = 0; i < std::size(text_options); ++i) {
    const std::optional<std::string> text = command.value(text_options[i]);
    // An option given with an empty value is refused, not taken as absent. The journal needs this:
    // an empty journal_file stands for the default journal, so an empty --journal would otherwise
    // quietly select that one.
    if (text && text->empty()) {
      error = std::string(text_options[i]) + " needs a value";
      return false;
    }
    if (text) *texts[i] = *text;
  }
  options.rows = command.flag("--rows");
  options.settings.exact_rules = command.flag("--exact-rules");
  // out_dir holds a default before any argument is read, so its text cannot tell whether --out was
  // given; only the parsed command can.
  options.out_given = command.value("--out").has_value();
  options.no_journal = command.flag("--no-journal");
  options.resume = command.flag("--resume");
  // The number loop stores whatever whole number was parsed, so lower bounds are tested here,
  // after it. Zero passes this test and the next two, where it has a meaning of its own for the
  // lease and the kept runs.
  if (options.settings.quiet_days < 0) {
    error = "--quiet-days needs 0 or more days, got " + std::to_string(options.settings.quiet_days);
    return false;
  }
  if (options.lease_seconds < 0) {
    error = "--lease-seconds needs 0 or more seconds, got " + std::to_string(options.lease_seconds);
    return false;
  }
  if (options.keep_runs < 0) {
    error = "--keep-runs needs 0 or more runs, got " + std::to_string(options.keep_runs);
    return false;
  }
  // A non-empty journal_file stands for a given --journal here, which holds as long as the caller
  // passes the field in empty. Both clashing options need a journal: one names it, the other reads
  // its unfinished run.
  if (options.no_journal && (options.resume || !options.journal_file.empty())) {
    error = "--no-journal cannot go with --journal or --resume";
    return false;
  }
  // Tested on the operands themselves, because `input` gets its "-" only further down and could
  // not show whether FILE was given.
  if (options.resume && !command.operands.empty()) {
    error = "--resume takes its entries from the journal, not from FILE";
    return false;
  }
  // These two switches turn something off while the settings say what is on, so the flag is
  // inverted: without --ignore-robots, obey_robots is true.
  options.settings.script_counts = !command.flag("--no-script-counts");
  options.settings.obey_robots = !command.flag("--ignore-robots");
  // No operand and an explicit "-" end up the same, so later code has one case for standard input.
  options.input = command.operands.empty() ? "-" : command.operands[0];
  return true;
}

}  // namespace quorvane::cli
