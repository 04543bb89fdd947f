// An item of the window's result queue: a row, or the run's last word (done or error).
#pragma once

#include <string>

#include "engine/core/records.h"
#include "engine/core/row_comparison.h"

namespace quorvane {

enum class RunEventKind { row, done, error };

struct RunEvent {
  RunEventKind kind = RunEventKind::row;
  ArticleRecord record;        // for a row
  std::string text;            // the file path when done, the failure text on error
  bool stopped = false;        // done: the run was stopped before its last entry
  RowComparison comparison{};  // a row against its school's previous run

  static RunEvent row(ArticleRecord r, RowComparison comparison = {}) {
    return {RunEventKind::row, std::move(r), {}, false, comparison};
  }
  static RunEvent done(std::string path, bool stopped = false) {
    return {RunEventKind::done, {}, std::move(path), stopped, {}};
  }
  static RunEvent error(std::string message) {
    return {RunEventKind::error, {}, std::move(message), false, {}};
  }
};

}  // namespace quorvane
