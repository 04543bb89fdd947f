#include "session/run_session.h"

#include <cstdio>

#include "export/write_output.h"

namespace quorvane {

namespace {

// The last word goes to the same observer as every other notice; if even that fails, standard
// error is the only place left to say so.
void notify_last(RunObserver& observer, const RunNotice& notice) noexcept {
  try {
    observer.notify(notice);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane: the end of the run could not be reported: %s\n",
                 failure.what());
  } catch (...) {
    std::fputs("quorvane: the end of the run could not be reported\n", stderr);
  }
}

}  // namespace

void worker_collect(CollectionEngine& engine, const std::vector<InputEntry>& entries,
                    const RunSettings& settings, const OutputFolderSource& output_folder) {
  RunResult result = engine.collect(entries, settings);
  if (result.end == RunEnd::failed) {
    notify_last(engine.observer(), RunFailed{std::move(result.failure)});
    return;
  }
  try {
    const std::string path = write_output(result.records, output_folder());
    notify_last(engine.observer(), RunFinished{path});
  } catch (const std::exception& failure) {
    notify_last(engine.observer(), RunFailed{failure.what()});
  }
}

}  // namespace quorvane
