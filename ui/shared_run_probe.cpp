/*
 * Runs each look at the journal on its own detached thread, which leaves its result in a
 * mutex-guarded block shared with the probe. A new start() or a cancel() just lets go of that
 * block, so a late thread fills one that nobody reads. The mutex covers the answer but not
 * latest_, so the probe's methods belong on one thread.
 */
#include "ui/shared_run_probe.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "session/shared_run.h"

namespace quorvane {

struct SharedRunProbe::Look {
  std::mutex mutex;
  std::optional<SharedRunFound> answer;
};

namespace {

std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

SharedRunFound look_at(const JournalAddress& journal) {
  try {
    Journal opened(journal);
    return {joinable_run(opened), ""};
  } catch (const std::exception& failure) {
    return {std::nullopt, one_line(failure.what())};
  }
}

}  // namespace

void SharedRunProbe::start(const JournalAddress& journal) {
  auto look = std::make_shared<Look>();
  latest_ = look;
  try {
    // Both captures are copies, so they stay valid once start() has returned.
    std::thread([look, journal] {
      SharedRunFound answer = look_at(journal);
      std::lock_guard lock(look->mutex);
      look->answer = std::move(answer);
    }).detach();
  } catch (const std::system_error& failure) {
    std::lock_guard lock(look->mutex);
    look->answer = SharedRunFound{std::nullopt, std::string("无法启动检查线程：") + failure.what()};
  }
}

std::optional<SharedRunFound> SharedRunProbe::take_answer() {
  if (!latest_) return std::nullopt;
  std::optional<SharedRunFound> answer;
  {
    std::lock_guard lock(latest_->mutex);
    answer.swap(latest_->answer);
  }
  // An unfinished look stays in latest_, so pending() holds until its answer is taken.
  if (answer) latest_.reset();
  return answer;
}

bool SharedRunProbe::pending() const {
  return latest_ != nullptr;
}

}  // namespace quorvane
