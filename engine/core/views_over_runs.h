// Each school's total view count in every run that collected it: the workbook's line chart of
// views over time. Made from the journal, drawn by the workbook writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct SchoolViewsOverRuns {
  std::string school;
  // One per run of ViewsOverRuns::run_times; empty where the school was not collected, or was
  // collected without any count.
  std::vector<std::optional<long long>> totals;

  bool operator==(const SchoolViewsOverRuns&) const = default;
};

struct ViewsOverRuns {
  std::vector<std::string> run_times;  // "YYYY-MM-DD HH:MM:SS" of each run's start, oldest first
  std::vector<SchoolViewsOverRuns> schools;  // largest growth first

  bool empty() const { return schools.empty(); }
  bool operator==(const ViewsOverRuns&) const = default;
};

// Most schools a line chart names: more lines than this cannot be told apart.
inline constexpr std::size_t MAX_SCHOOLS_OVER_RUNS = 10;

}  // namespace quorvane
