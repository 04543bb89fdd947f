/*
 * Runs this process's share of a shared run and turns its end into an exit status. The options
 * become a SharedRunRequest, a stop signal reaches it through a stop token, and take_part drives
 * an engine that reports to the console observer. The journal address is settled first, so a
 * failure there ends the command before an HTTP client is set up. The client and the console are
 * declared before the engine that is given them, so they are destroyed after it.
 */
#include "cli/shared_run_command.h"

#include <cstdio>
#include <memory>
#include <stop_token>

#include "cli/run_console.h"
#include "cli/run_http.h"
#include "engine/fetch/simple_http.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/terminal.h"
#include "engine/run/collection_engine.h"
#include "journal/journal_location.h"
#include "session/shared_run.h"

namespace quorvane::cli {

namespace {

constexpr int EXIT_STOPPED = 3;

}  // namespace

int take_part_in_run(const RunOptions& options, std::optional<long long> run,
                     std::chrono::milliseconds lease) {
  SharedRunRequest request;
  try {
    request.journal = journal_address_or_default(options.journal_file);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
    return 1;
  }
  request.run = run;
  request.parallel_sources = options.settings.parallel_sources;
  request.quiet_days = options.settings.quiet_days;
  // Holds a reference, so `options` must live as long as the request; the folder is read when
  // asked for, not copied now.
  request.output_folder = [&options] { return options.out_dir; };
  request.lease = lease;

  std::stop_source stop;
  watch_stop_signals([&stop] {
    std::fputs(
        "\nquorvane-cli: stopping after the fetch in progress; the entry in progress is "
        "left to the other processes (Ctrl-C again quits at once)\n",
        stderr);
    stop.request_stop();
  });
  request.stop = stop.get_token();

  const std::unique_ptr<RunHttp> http = RunHttp::open(options);
  if (!http) return 1;
  ConsoleObserver console(options.rows, stderr_is_terminal());
  CollectionEngine engine(http->first(), console, options.search_base);
  engine.set_fetcher_factory(http->factory());
  const SharedRunOutcome outcome = take_part(engine, request);
  // Must come before the messages below, or they would be printed onto a progress line still
  // standing on the terminal.
  console.clear_progress();
  switch (outcome.end) {
    case SharedRunOutcome::End::wrote:
      std::fprintf(stdout, "%s\n", outcome.text.c_str());
      return 0;
    case SharedRunOutcome::End::others_write:
      std::fprintf(stderr,
                   "quorvane-cli: 批次 %lld 的条目已全部完成，工作簿由完成最后一个条目的进程写出\n",
                   outcome.run);
      // Success without a path on standard output: a script that reads the path must allow for
      // status 0 with none.
      return 0;
    case SharedRunOutcome::End::stopped:
      std::fprintf(stderr, "quorvane-cli: 已停止；未完成的条目留给其他进程或 join\n");
      return EXIT_STOPPED;
    case SharedRunOutcome::End::failed:
      break;
  }
  std::fprintf(stderr, "quorvane-cli: run failed: %s\n", outcome.text.c_str());
  return 1;
}

}  // namespace quorvane::cli
