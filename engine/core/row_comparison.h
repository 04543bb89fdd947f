// How one row of a run compares with the same article in its school's previous run, for the
// window's mark and the command's row output. Filled in by whoever keeps the runs' history.
#pragma once

#include <optional>

namespace quorvane {

struct RowComparison {
  // Empty when there is nothing to compare with: the run keeps no history, the row has no
  // article, or its school was never collected before. Else whether the article is new since
  // that school's previous run.
  std::optional<bool> is_new;
  // The view count now minus the count then; empty without an earlier observation or without
  // a count on either side.
  std::optional<long long> views_delta;

  bool operator==(const RowComparison&) const = default;
};

}  // namespace quorvane
