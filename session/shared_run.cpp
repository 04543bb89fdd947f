/*
 * Lets several processes crawl one journalled run by claiming its entries. take_part finds an
 * active run and makes an owner name; crawl_entries then claims an entry, collects what its resume
 * plan leaves and finishes the claim, until no entry is left. Meanwhile a LeaseKeeper thread
 * renews the current claim over a separate Journal. The process that wins take_run_end exports
 * from the journal, since its own results cover only the entries it crawled.
 */
#include "session/shared_run.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/local_clock.h"
#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "session/journal_export.h"
#include "session/observer_swap.h"

namespace quorvane {

namespace {

// Renews the claim on the entry being crawled, on a connection of its own, every quarter lease.
class LeaseKeeper {
 public:
  LeaseKeeper(const JournalAddress& address, long long run, std::string owner,
              std::chrono::milliseconds lease)
      : journal_(address), run_(run), owner_(std::move(owner)), lease_(lease) {
    thread_ = std::thread([this] { keep(); });
  }
  // closing_ is set under the mutex so that keep() cannot miss it between testing the flag and
  // going to sleep. The join comes before the members go, because the thread uses them until it
  // ends.
  ~LeaseKeeper() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  LeaseKeeper(const LeaseKeeper&) = delete;
  LeaseKeeper& operator=(const LeaseKeeper&) = delete;

  // keep() holds the same mutex while it renews, so this call waits for a renewal under way. Once
  // watch(nullopt) has returned, the old entry is not renewed again.
  void watch(std::optional<std::size_t> entry) {
    std::lock_guard lock(mutex_);
    entry_ = entry;
  }

 private:
  void keep() {
    std::unique_lock lock(mutex_);
    // wait_for gives false on a timeout, which is the time to renew, and true once closing_ is
    // set. With a lease of 120 s it times out every 30 s.
    while (!changed_.wait_for(lock, lease_ / 4, [this] { return closing_; })) {
      if (!entry_) continue;
      try {
        if (!journal_.renew_claim(run_, *entry_, owner_, lease_)) {
          std::fprintf(stderr, "quorvane: 条目 %zu 的领取已过期并被其他进程接手\n", *entry_);
          entry_.reset();
        }
      } catch (const std::exception& failure) {
        // The crawl's own next write meets the same failure and ends the run with it.
        std::fprintf(stderr, "quorvane: %s\n", failure.what());
        entry_.reset();
      }
    }
  }

  Journal journal_;
  long long run_;
  std::string owner_;
  std::chrono::milliseconds lease_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closing_ = false;
  std::optional<std::size_t> entry_;
  std::thread thread_;
};

// Waits a while for the entries other processes hold, unless a stop comes first.
void wait_for_others(const std::stop_token& stop, std::chrono::milliseconds lease) {
  // The default lease of 120 s would give 15 s and is capped at 2 s; a lease of 8 s gives 1 s.
  // Sleeping in slices of 50 ms lets a stop end the wait early.
  const auto until = std::chrono::steady_clock::now() +
                     std::min<std::chrono::milliseconds>(lease / 8, std::chrono::seconds(2));
  while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

SharedRunOutcome crawl_entries(CollectionEngine& engine, const SharedRunRequest& request,
                               Journal& journal, const JournalRun& run, const std::string& owner) {
  RunSettings settings = run.settings;
  settings.parallel_sources = request.parallel_sources;
  // Every process sets the run's start as its engine's clock, so dates are reckoned from the same
  // moment however late it joins. The lambda holds a copy because the engine may outlive this
  // call.
  const LocalDateTime started_at = run.started_at;
  engine.set_clock([started_at] { return started_at; });
  engine.set_stop_token(request.stop);
  LeaseKeeper keeper(request.journal, run.id, owner, request.lease);
  for (;;) {
    if (request.stop.stop_requested()) return {SharedRunOutcome::End::stopped, run.id, ""};
    const std::optional<std::size_t> entry = journal.claim_entry(run.id, owner, request.lease);
    if (!entry) {
      // Nothing to claim does not mean nothing left: other processes may still hold entries, and a
      // claim that runs out can be taken on a later turn.
      if (journal.entries_left(run.id) == 0) break;
      wait_for_others(request.stop, request.lease);
      continue;
    }
    keeper.watch(entry);
    const ResumePlan plan = journal.resume_plan(run.id, *entry);
    JournalObserver first(journal, run.id, engine.observer());
    RunResult result;
    {
      ObserverSwap swap(engine, first);
      result = engine.collect(run.entries, settings, plan);
    }
    keeper.watch(std::nullopt);
    // A failed or stopped crawl returns without finish_claim, so the entry is not marked done and
    // can be taken over when its lease runs out.
    if (result.end == RunEnd::failed)
      return {SharedRunOutcome::End::failed, run.id, result.failure};
    if (result.end == RunEnd::stopped) return {SharedRunOutcome::End::stopped, run.id, ""};
    journal.finish_claim(run.id, *entry, owner);
  }
  if (!journal.take_run_end(run.id, owner))
    return {SharedRunOutcome::End::others_write, run.id, ""};
  try {
    const std::string path =
        export_journal_run(request.journal, run.id, request.output_folder(), request.quiet_days);
    return {SharedRunOutcome::End::wrote, run.id, path};
  } catch (const std::exception& failure) {
    // Marks the run before rethrowing; take_part turns the exception into a failed outcome with
    // the same text.
    journal.end_run(run.id, JournalRunState::unwritten, failure.what());
    throw;
  }
}

}  // namespace

std::string claim_owner() {
  std::random_device random;
#ifdef _WIN32
  const char* name = std::getenv("COMPUTERNAME");
  const std::string host = name != nullptr ? name : "";
  const long long pid = _getpid();
#else
  char name[256] = {};
  const std::string host = gethostname(name, sizeof name - 1) == 0 ? name : "";
  const long long pid = getpid();
#endif
  std::string owner = host;
  owner += ":" + std::to_string(pid);
  owner += ":" + std::to_string(random() % 100000);
  return owner;
}

long long begin_shared_run(const JournalAddress& journal, const std::vector<InputEntry>& entries,
                           const RunSettings& settings, const std::string& output_folder) {
  return Journal(journal).begin_run(entries, settings, output_folder, local_now());
}

std::optional<JournalRun> joinable_run(Journal& journal) {
  std::optional<JournalRun> run = journal.last_unfinished_run();
  // A newest unfinished run in another state gives none; no older active run is looked for.
  if (run && run->state != JournalRunState::active) run.reset();
  return run;
}

SharedRunOutcome take_part(CollectionEngine& engine, const SharedRunRequest& request) {
  try {
    Journal journal(request.journal);
    std::optional<JournalRun> run =
        request.run ? journal.find_run(*request.run) : joinable_run(journal);
    if (!run || run->state != JournalRunState::active) {
      return {SharedRunOutcome::End::failed, request.run.value_or(0),
              "采集日志“" + request.journal.display() + "”中没有可加入的未完成批次" +
                  (request.run ? "（运行 " + std::to_string(*request.run) + "）" : "") + "。"};
    }
    return crawl_entries(engine, request, journal, *run, claim_owner());
  } catch (const std::exception& failure) {
    return {SharedRunOutcome::End::failed, request.run.value_or(0), failure.what()};
  }
}

}  // namespace quorvane
