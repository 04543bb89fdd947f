// Observers that stand between a source's crawl and the run's observer: one that keeps notices
// back until the source is finished, and one that turns a crawl's notices into live progress.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/run/run_notice.h"

namespace quorvane {

// Keeps every notice, in order, for a later replay.
class NoticeBuffer : public RunObserver {
 public:
  void notify(const RunNotice& notice) override { notices_.push_back(notice); }
  void replay_to(RunObserver& observer) const {
    for (const RunNotice& notice : notices_) observer.notify(notice);
  }

 private:
  std::vector<RunNotice> notices_;
};

// Lets several threads notify one observer: one notice at a time, each whole.
class SerializedObserver : public RunObserver {
 public:
  explicit SerializedObserver(RunObserver& inner) : inner_(inner) {}
  void notify(const RunNotice& notice) override {
    std::lock_guard lock(mutex_);
    inner_.notify(notice);
  }
  // Runs `deliver` while no other notice can come in between.
  template <typename Deliver>
  void exclusively(Deliver deliver) {
    std::lock_guard lock(mutex_);
    deliver(inner_);
  }

 private:
  std::mutex mutex_;
  RunObserver& inner_;
};

// Passes a source's notices on to `inner` and, for each step of the crawl, tells `live` how far
// the source has got.
class ProgressTap : public RunObserver {
 public:
  ProgressTap(RunObserver& inner, RunObserver& live, SourceProgress start)
      : inner_(inner), live_(live), progress_(std::move(start)) {}
  void notify(const RunNotice& notice) override;

 private:
  RunObserver& inner_;
  RunObserver& live_;
  SourceProgress progress_;
};

}  // namespace quorvane
