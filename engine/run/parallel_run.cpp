/*
 * Runs one scheduling thread, the caller's, beside a fixed set of worker threads. The scheduler
 * walks the entries in order, settles their sources and queues each source still to be crawled as
 * a task with an order number; a worker takes a task, crawls it into a private buffer, delivers
 * the buffer to the observer in one piece and stores the records under that number. One mutex and
 * condition variable guard the queue, the counters and the stored groups, while the observer has a
 * lock of its own. An exception in scheduling or crawling requests a stop, and the results are put
 * together only after the workers have been joined.
 */
#include "engine/run/parallel_run.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/unicode_text.h"
#include "engine/run/host_gate.h"
#include "engine/run/notice_relays.h"
#include "engine/run/run_steps.h"

namespace quorvane {

namespace {

// An entry's opening notices (its banner, its searches), delivered before its first source's.
struct EntryHead {
  NoticeBuffer notices;
  bool delivered = false;  // touched only while the run's observer is held exclusively
};

struct SourceTask {
  std::size_t order = 0;  // place of its records among all the run's records
  // Shared by the tasks of one entry, so it lives until the last of them is done, even after the
  // scheduler has moved on.
  std::shared_ptr<EntryHead> head;
  SourceProgress start;
};

class ParallelRun {
 public:
  ParallelRun(const ParallelRunContext& context, RunResult& result)
      : context_(context),
        result_(result),
        out_(context.observer),
        forward_stop_(context.stop, [this] { stop_.request_stop(); }) {}

  void run(const std::vector<InputEntry>& entries) {
    const auto width = static_cast<std::size_t>(context_.settings.parallel_sources);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < width; ++i) workers.emplace_back([this] { work(); });
    try {
      schedule(entries, width);
    } catch (const std::exception& failure) {
      fail(failure.what());
    } catch (...) {
      fail("采集过程中发生未知错误");
    }
    {
      // The flag is set under the mutex so that a worker between its test and its sleep cannot
      // miss the wake-up.
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers) worker.join();
    finish();
  }

 private:
  void schedule(const std::vector<InputEntry>& entries, std::size_t width) {
    const std::size_t n = entries.size();
    std::size_t order = 0;
    for (std::size_t idx = 1; idx <= n; ++idx) {
      if (stop_.stop_requested()) break;
      if (!context_.plan.takes(idx)) continue;
      const InputEntry& entry = entries[idx - 1];
      const std::string school = trim_space(entry.school_name);
      const std::string display_name = entry_display_name(school, entry, idx);
      auto head = std::make_shared<EntryHead>();
      head->notices.notify(EntryStarted{idx, n, display_name});
      const EntryProgress* earlier = context_.plan.entry(idx);
      const std::vector<SourceDefinition> sources = settle(idx, school, entry, earlier, *head);
      if (stop_.stop_requested()) {
        deliver(*head, nullptr, {}, {});  // the searches are logged; the entry proves nothing
        break;
      }
      if (sources.empty()) {
        const SourceKey key{idx, 0};
        if (earlier != nullptr && earlier->finished.contains(0)) {
          resume(*head, order++, {}, key, earlier->finished.at(0));
          continue;
        }
        head->notices.notify(NoSourceFound{display_name});
        std::vector<ArticleRecord> placeholder = {make_entry_placeholder(display_name)};
        deliver(*head, nullptr, placeholder, key);
        // The placeholder takes an order number like a source, so the entry keeps its place: if
        // entry 1 has two sources (0 and 1) and entry 2 has none, entry 2 gets 2.
        store(order++, std::move(placeholder), false);
        continue;
      }
      for (std::size_t number = 1; number <= sources.size(); ++number) {
        const SourceDefinition& source = sources[number - 1];
        const SourceKey key{idx, number};
        if (earlier != nullptr && earlier->finished.contains(number)) {
          resume(*head, order++, source, key, earlier->finished.at(number));
          continue;
        }
        // With a width of 3, two running crawls and one queued task make 3, so the scheduler
        // sleeps until a worker is done and the sum is 2.
        std::unique_lock lock(mutex_);
        // At most `width` sources are taken up at once; the next waits for a free worker.
        changed_.wait(lock,
                      [&] { return queue_.size() + in_flight_ < width || stop_.stop_requested(); });
        // This leaves only the inner loop; the test at the top of the outer loop then ends the
        // scheduling.
        if (stop_.stop_requested()) break;
        queue_.push_back({order++, head, SourceProgress{idx, n, display_name, source, key}});
        changed_.notify_all();
      }
    }
  }

  // The entry's sources: the plan's, when an earlier run settled them, else settled now, one
  // web search at a time through the run's own fetcher.
  std::vector<SourceDefinition> settle(std::size_t idx, const std::string& school,
                                       const InputEntry& entry, const EntryProgress* earlier,
                                       EntryHead& head) {
    std::vector<SourceDefinition> sources;
    if (earlier != nullptr && earlier->settled) {
      sources = earlier->sources;
    } else {
      // The searches write into the head without a lock: no task shares it yet.
      CollectionEngine resolver(context_.search_http, head.notices, context_.search_base);
      resolver.set_stop_token(stop_.get_token());
      sources =
          resolver.resolve_sources_for_entry(school, entry.manual_sources, entry.https_assumed);
    }
    // A stop may have cut the searches short, so the entry is not reported as settled; that could
    // pass an incomplete list off as final.
    if (!stop_.stop_requested()) head.notices.notify(EntrySettled{idx, sources});
    return sources;
  }

  // A source an earlier run finished: its records take their place, with no crawl.
  void resume(EntryHead& head, std::size_t order, const SourceDefinition& source, SourceKey key,
              const std::vector<ArticleRecord>& records) {
    out_.exclusively([&](RunObserver& observer) {
      deliver_head(head, observer);
      observer.notify(SourceResumed{source, key, records});
    });
    store(order, records, false);
  }

  void work() {
    for (;;) {
      SourceTask task;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the removal, so the scheduler never finds the task
        // missing from both figures and queues one too many.
        ++in_flight_;
      }
      // An exception leaving a thread's function would end the process, so it becomes the run's
      // failure, and the count below is lowered in either case.
      try {
        crawl(task);
      } catch (const std::exception& failure) {
        fail(failure.what());
      } catch (...) {
        fail("采集过程中发生未知错误");
      }
      {
        std::lock_guard lock(mutex_);
        --in_flight_;
      }
      changed_.notify_all();
    }
  }

  void crawl(const SourceTask& task) {
    if (stop_.stop_requested()) return;  // taken up after a stop: never started
    NoticeBuffer block;
    // Notices collect in the block, which this worker alone uses; live progress goes straight to
    // the shared observer, one notice at a time.
    ProgressTap tap(block, out_, task.start);
    tap.notify(SourceLocked{task.start.source, task.start.key});
    GatedFetcher fetcher(context_.make_fetcher(), gate_);
    const std::stop_token stop = stop_.get_token();
    CrawlResult crawl = quorvane::crawl(
        {fetcher, tap, stop, context_.script_counts, task.start.display_name, task.start.source,
         context_.cutoff, context_.settings, task.start.key, &context_.manners});
    // Delivery must come first, since the records are moved away into the store.
    deliver(*task.head, &block, crawl.records, task.start.key);
    store(task.order, std::move(crawl.records), crawl.stopped);
  }

  // A finished source's notices and rows in one piece, after its entry's opening notices the
  // first time.
  void deliver(EntryHead& head, const NoticeBuffer* block,
               const std::vector<ArticleRecord>& records, SourceKey key) {
    out_.exclusively([&](RunObserver& observer) {
      deliver_head(head, observer);
      if (block != nullptr) block->replay_to(observer);
      for (std::size_t i = 0; i < records.size(); ++i) {
        observer.notify(RowMade{records[i], key, i});
      }
    });
  }

  // Called while the run's observer is held exclusively.
  static void deliver_head(EntryHead& head, RunObserver& observer) {
    if (head.delivered) return;
    head.notices.replay_to(observer);
    head.delivered = true;
  }

  void store(std::size_t order, std::vector<ArticleRecord> records, bool stopped) {
    std::lock_guard lock(mutex_);
    groups_[order] = std::move(records);
    stopped_ = stopped_ || stopped;
  }

  void fail(const std::string& text) {
    {
      std::lock_guard lock(mutex_);
      // The first failure is kept; later ones may only follow from the stop it causes.
      if (!failure_) failure_ = text;
    }
    stop_.request_stop();
    changed_.notify_all();
  }

  void finish() {
    for (auto& [order, records] : groups_) {
      result_.records.insert(result_.records.end(), std::make_move_iterator(records.begin()),
                             std::make_move_iterator(records.end()));
    }
    // Failure is tested first and wins over a stop. The other branch asks the caller's own token,
    // not stop_, which a failure sets as well. With neither, the end already in the result stays.
    if (failure_) {
      result_.end = RunEnd::failed;
      result_.failure = *failure_;
    } else if (stopped_ || context_.stop.stop_requested()) {
      result_.end = RunEnd::stopped;
    }
  }

  const ParallelRunContext& context_;
  RunResult& result_;
  SerializedObserver out_;
  std::stop_source stop_;  // the caller's stop, or a failure of any source
  // Declared after stop_, so it is destroyed first and its callback cannot reach a dead stop
  // source.
  std::stop_callback<std::function<void()>> forward_stop_;
  HostGate gate_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<SourceTask> queue_;
  std::size_t in_flight_ = 0;
  bool closing_ = false;
  bool stopped_ = false;
  std::optional<std::string> failure_;
  std::map<std::size_t, std::vector<ArticleRecord>> groups_;
};

}  // namespace

void run_entries_in_parallel(const ParallelRunContext& context,
                             const std::vector<InputEntry>& entries, RunResult& result) {
  ParallelRun(context, result).run(entries);
}

}  // namespace quorvane
