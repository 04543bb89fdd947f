// Unbounded thread-safe first-in-first-out queue. Putting never blocks for long (a short lock);
// taking never waits: an empty queue gives nothing.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvane {

template <typename T>
class EventQueue {
 public:
  void put(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }

  std::optional<T> try_take() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

  // Everything waiting now, in order; one lock for the whole batch.
  std::vector<T> take_all() {
    std::lock_guard lock(mutex_);
    std::vector<T> out(std::make_move_iterator(items_.begin()),
                       std::make_move_iterator(items_.end()));
    items_.clear();
    return out;
  }

  bool empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace quorvane
