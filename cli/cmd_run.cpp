// `quorvane-cli run [FILE|-]`: a whole collection run without a window.
#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/run_console.h"
#include "cli/run_http.h"
#include "cli/run_options.h"
#include "cli/shared_run_command.h"
#include "engine/core/input_entries.h"
#include "engine/fetch/simple_http.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/terminal.h"
#include "engine/run/collection_engine.h"
#include "export/write_output.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "session/run_session.h"
#include "session/shared_run.h"

namespace quorvane::cli {

namespace {

constexpr int EXIT_STOPPED = 3;

// The journal's last unfinished run, to resume: its id, and its folder unless --out was given.
bool find_run_to_resume(const JournalAddress& address, RunOptions& options, long long& run) {
  try {
    Journal journal(address);
    const std::optional<JournalRun> last = journal.last_unfinished_run();
    if (!last || last->state != JournalRunState::active) {
      std::fprintf(stderr, "quorvane-cli: the journal %s holds no unfinished run to resume%s\n",
                   address.display().c_str(),
                   last ? " (its last run was collected but not written: use `quorvane-cli "
                          "export`)"
                        : "");
      return false;
    }
    run = last->id;
    if (!options.out_given) options.out_dir = last->output_folder;
    std::fprintf(stderr, "quorvane-cli: resuming run %lld of %s (%zu records so far)\n", run,
                 address.display().c_str(), last->record_count);
    return true;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
    return false;
  }
}

// The schools of the input into the request; the exit status when there are none to take.
std::optional<int> read_entries(const RunOptions& options, SessionRequest& request) {
  std::string text, error;
  if (!read_input(options.input, text, error)) {
    std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return 1;
  }
  request.entries = parse_input_entries(text);
  if (request.entries.empty()) {
    return usage_error(RUN_COMMAND, "the input holds no school (one name or address per line)");
  }
  return std::nullopt;
}

// Begins the run in the shared journal (or, with --resume, takes its newest unfinished run) and
// takes part in it; other processes may `join` it.
int run_on_server(SessionRequest& request, RunOptions& options) {
  std::optional<long long> run;
  if (options.resume) {
    long long unfinished = 0;
    if (!find_run_to_resume(request.journal, options, unfinished)) return 1;
    run = unfinished;
  } else {
    if (const std::optional<int> failed = read_entries(options, request)) return *failed;
    try {
      run = begin_shared_run(request.journal, request.entries, request.settings, options.out_dir);
      std::fprintf(stderr, "quorvane-cli: 批次 %lld 已在 %s 中开始，其他计算机可用 join 加入\n",
                   *run, request.journal.display().c_str());
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
      return 1;
    }
  }
  const int status = take_part_in_run(options, run, claim_lease(options));
  if (status == 0 && request.keep_runs > 0) {
    try {
      Journal(request.journal).keep_latest_runs(request.keep_runs);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
    }
  }
  return status;
}

}  // namespace

int cmd_run(const Args& args) {
  CommandStart start = start_command(RUN_COMMAND, args);
  if (!start.command) return start.exit_code;
  RunOptions options;
  std::string error;
  if (!read_run_options(*start.command, options, error)) return usage_error(RUN_COMMAND, error);

  SessionRequest request;
  request.settings = options.settings;
  request.keep_runs = static_cast<std::size_t>(options.keep_runs);
  if (!options.no_journal) {
    try {
      request.journal = journal_address_or_default(options.journal_file);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
      return 1;
    }
  }
  // A journal on a server is shared: this process claims entries as every other one does.
  if (request.journal.is_server()) return run_on_server(request, options);
  if (options.resume) {
    long long run = 0;
    if (!find_run_to_resume(request.journal, options, run)) return 1;
    request.resume_run = run;
  } else {
    if (const std::optional<int> failed = read_entries(options, request)) return *failed;
  }
  request.output_folder = [&options] { return options.out_dir; };

  // Before the HTTP client starts any thread of its own: they all leave the signals to the watcher.
  std::stop_source stop;
  watch_stop_signals([&stop] {
    std::fputs(
        "\nquorvane-cli: stopping after the fetch in progress; the rows so far will be written "
        "(Ctrl-C again quits at once)\n",
        stderr);
    stop.request_stop();
  });

  // Each source of a parallel run gets a client of its own, set up like the first.
  const std::unique_ptr<RunHttp> http = RunHttp::open(options);
  if (!http) return 1;

  ConsoleObserver console(options.rows, stderr_is_terminal());
  CollectionEngine engine(http->first(), console, options.search_base);
  engine.set_fetcher_factory(http->factory());
  engine.set_stop_token(stop.get_token());
  run_session(engine, request);
  console.clear_progress();

  const std::optional<RunOutcome>& outcome = console.outcome();
  if (outcome && outcome->finished) {
    if (default_output_format() == OutputFormat::csv) {
      std::fprintf(stderr, "%s\n", std::string(CHARTS_NEED_WORKBOOK).c_str());
    }
    std::fprintf(stdout, "%s\n", outcome->text.c_str());
    return outcome->stopped ? EXIT_STOPPED : 0;
  }
  std::fprintf(stderr, "quorvane-cli: run failed: %s\n",
               outcome ? outcome->text.c_str() : "the run ended without a result");
  return 1;
}

}  // namespace quorvane::cli
