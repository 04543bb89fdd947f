// `quorvane-cli run [FILE|-]`: a whole collection run without a window.
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/run_console.h"
#include "cli/run_options.h"
#include "engine/core/input_entries.h"
#include "engine/fetch/simple_http.h"
#include "engine/platform/terminal.h"
#include "engine/run/collection_engine.h"
#include "session/run_session.h"

namespace quorvane::cli {

int cmd_run(const Args& args) {
  CommandStart start = start_command(RUN_COMMAND, args);
  if (!start.command) return start.exit_code;
  RunOptions options;
  std::string error;
  if (!read_run_options(*start.command, options, error)) return usage_error(RUN_COMMAND, error);

  std::string text;
  if (!read_input(options.input, text, error)) {
    std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return 1;
  }
  const std::vector<InputEntry> entries = parse_input_entries(text);
  if (entries.empty()) {
    return usage_error(RUN_COMMAND, "the input holds no school (one name or address per line)");
  }

  HttpOptions http_options;
  http_options.resolve = options.resolve;
  http_options.ca_file = options.ca_file;
  std::unique_ptr<SimpleHttp> http;
  try {
    http = std::make_unique<SimpleHttp>(http_options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane-cli: cannot set up the HTTP client: %s\n", failure.what());
    return 1;
  }

  ConsoleObserver console(options.rows, stderr_is_terminal());
  CollectionEngine engine(*http, console, options.search_base);
  // Each source of a parallel run gets a client of its own, set up like the first.
  engine.set_fetcher_factory([http_options] { return std::make_unique<SimpleHttp>(http_options); });
  worker_collect(engine, entries, options.settings, [&options] { return options.out_dir; });
  console.clear_progress();

  const std::optional<RunOutcome>& outcome = console.outcome();
  if (outcome && outcome->finished) {
    std::fprintf(stdout, "%s\n", outcome->text.c_str());
    return 0;
  }
  std::fprintf(stderr, "quorvane-cli: run failed: %s\n",
               outcome ? outcome->text.c_str() : "the run ended without a result");
  return 1;
}

}  // namespace quorvane::cli
