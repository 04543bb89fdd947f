// An item of the window's result queue: a row, or the run's last word (done or error).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/records.h"
#include "engine/core/row_comparison.h"
#include "engine/run/run_notice.h"

namespace quorvane {

enum class RunEventKind { row, done, error };

// Where a row stands in its run: one record of a run has one place, so a window that receives the
// rows of a shared run both from its own crawl and from the journal shows each of them once.
struct RowPlace {
  SourceKey source;
  std::size_t ordinal = 0;
  auto operator<=>(const RowPlace&) const = default;
};

struct RunEvent {
  RunEventKind kind = RunEventKind::row;
  ArticleRecord record;             // for a row
  std::string text;                 // the file path when done, the failure text on error
  bool stopped = false;             // done: the run was stopped before its last entry
  RowComparison comparison{};       // a row against its school's previous run
  std::optional<RowPlace> place{};  // a row of a run: its place (none for rows made elsewhere)

  static RunEvent row(ArticleRecord r, RowComparison comparison = {},
                      std::optional<RowPlace> place = std::nullopt) {
    return {RunEventKind::row, std::move(r), {}, false, comparison, place};
  }
  static RunEvent done(std::string path, bool stopped = false) {
    return {RunEventKind::done, {}, std::move(path), stopped, {}, std::nullopt};
  }
  static RunEvent error(std::string message) {
    return {RunEventKind::error, {}, std::move(message), false, {}, std::nullopt};
  }
};

}  // namespace quorvane
