#include "session/run_session.h"

#include <cstdio>
#include <memory>

#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "engine/run/unread_sites.h"
#include "export/output_location.h"
#include "export/write_output.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "journal/run_history.h"
#include "journal/views_over_runs.h"
#include "session/export_hint.h"
#include "session/observer_swap.h"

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

// The run's journal, while it is kept: the run's id and the observer that writes it first.
struct JournalledRun {
  std::unique_ptr<Journal> journal;
  long long id = 0;
  std::vector<InputEntry> entries;
  RunSettings settings;
  ResumePlan plan;
  std::optional<LocalDateTime> started_at;

  // Marks how the run ended. A journal that cannot be marked any more loses only the mark: the
  // records are in it already, so the run's own outcome still stands.
  void end(JournalRunState state, const std::string& text, std::size_t keep_runs) noexcept {
    try {
      journal->end_run(id, state, text);
      if (keep_runs > 0) journal->keep_latest_runs(keep_runs);
    } catch (const std::exception& failure) {
      // A journal that failed the run fails its mark the same way: the run's end says it.
      if (text != failure.what()) std::fprintf(stderr, "quorvane: %s\n", failure.what());
    }
  }
};

// Opens the journal and begins the run in it, or takes up the unfinished run to resume.
JournalledRun open_journalled_run(const SessionRequest& request, const std::string& folder_text) {
  JournalledRun run;
  run.journal = std::make_unique<Journal>(request.journal);
  if (!request.resume_run) {
    run.entries = request.entries;
    run.settings = request.settings;
    run.id = run.journal->begin_run(run.entries, run.settings, folder_text, local_now());
    return run;
  }
  const std::optional<JournalRun> earlier = run.journal->find_run(*request.resume_run);
  if (!earlier || earlier->state != JournalRunState::active) {
    throw JournalError("采集日志“" + request.journal.display() + "”中没有未完成的运行 " +
                       std::to_string(*request.resume_run) + "，无法继续采集。");
  }
  run.id = earlier->id;
  run.entries = earlier->entries;
  run.settings = earlier->settings;
  // How many sources go at once changes only the speed, and the quiet threshold only the written
  // summary: the resumed run uses today's choices.
  run.settings.parallel_sources = request.settings.parallel_sources;
  run.settings.quiet_days = request.settings.quiet_days;
  run.started_at = earlier->started_at;
  run.plan = run.journal->resume_plan(run.id);
  return run;
}

}  // namespace

void run_session(CollectionEngine& engine, const SessionRequest& request) {
  RunObserver& observer = engine.observer();
  std::optional<JournalledRun> journalled;
  try {
    // Before anything is made or fetched: settings the run cannot use, a folder that cannot
    // take the file, or a journal that cannot be kept fail the run now.
    if (!request.resume_run) {
      if (std::optional<std::string> problem = engine.settings_problem(request.settings)) {
        notify_last(observer, RunFailed{std::move(*problem)});
        return;
      }
    }
    const std::string folder_text = request.output_folder();
    check_output_folder(folder_text);
    if (!request.journal.empty()) journalled = open_journalled_run(request, folder_text);
  } catch (const std::exception& failure) {
    notify_last(observer, RunFailed{failure.what()});
    return;
  }

  RunResult result;
  std::optional<JournalObserver> journal_first;
  if (journalled) {
    if (journalled->started_at) {
      // A resumed run counts its cut-off from the moment the run first started.
      const LocalDateTime started_at = *journalled->started_at;
      engine.set_clock([started_at] { return started_at; });
    }
    journal_first.emplace(*journalled->journal, journalled->id, observer);
  }
  // In front of everyone: the summaries need to know whose sites could not be read.
  UnreadSitesTap unread(journal_first ? *journal_first : observer);
  {
    ObserverSwap swap(engine, unread);
    result = journalled
                 ? engine.collect(journalled->entries, journalled->settings, journalled->plan)
                 : engine.collect(request.entries, request.settings);
  }

  if (result.end == RunEnd::failed) {
    if (journalled) journalled->end(JournalRunState::failed, result.failure, request.keep_runs);
    notify_last(observer, RunFailed{std::move(result.failure)});
    return;
  }
  try {
    const RunSettings& settings = journalled ? journalled->settings : request.settings;
    OutputExtras extras;
    extras.basis = summary_basis_today(settings.quiet_days);
    extras.basis.unread_schools = unread.sites().schools();
    extras.look_back_days = settings.days;
    if (journalled) {
      extras.changes = RunHistory(*journalled->journal).changes(journalled->id);
      extras.views_over_runs = views_over_runs(*journalled->journal, journalled->id);
    }
    const std::string path =
        write_output(result.records, request.output_folder(), default_output_format(), extras);
    if (journalled) journalled->end(JournalRunState::written, path, request.keep_runs);
    notify_last(observer, RunFinished{path, result.end == RunEnd::stopped});
  } catch (const std::exception& failure) {
    if (!journalled) {
      notify_last(observer, RunFailed{failure.what()});
      return;
    }
    journalled->end(JournalRunState::unwritten, failure.what(), request.keep_runs);
    notify_last(observer,
                RunFailed{std::string(failure.what()) + "\n" +
                          export_hint(request.journal, journalled->id, result.records.size())});
  }
}

void worker_collect(CollectionEngine& engine, const std::vector<InputEntry>& entries,
                    const RunSettings& settings, const OutputFolderSource& output_folder) {
  run_session(engine, {entries, settings, output_folder, {}, std::nullopt, 0});
}

}  // namespace quorvane
