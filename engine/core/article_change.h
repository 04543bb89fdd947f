// One row of the "较上次变化" table: what changed in a school's articles since the previous run
// that collected that school.
#pragma once

#include <optional>
#include <string>

namespace quorvane {

enum class ChangeKind {
  new_article,       // not in the school's previous run
  seen_before,       // in the previous run too: counts then and now
  first_collection,  // the school was never collected before: nothing to compare
  no_earlier_run,    // no school of the run was collected before (the table's only row)
};

struct ArticleChange {
  ChangeKind kind = ChangeKind::new_article;
  std::string school;
  std::string title;
  std::string publish_time;
  std::string url;
  std::string previous_run_time;  // "YYYY-MM-DD HH:MM:SS" of the previous run's start
  std::optional<long long> views_then;
  std::optional<long long> views_now;
  double days_between = 0;  // days from the previous run's start to this run's start

  std::optional<long long> growth() const {
    if (!views_then || !views_now) return std::nullopt;
    return *views_now - *views_then;
  }
  // Growth over the days between the two runs; an interval under one day counts as one day, so
  // runs minutes apart do not extrapolate a few views into hundreds a day.
  std::optional<double> growth_per_day() const {
    const std::optional<long long> total = growth();
    if (!total) return std::nullopt;
    return static_cast<double>(*total) / (days_between < 1.0 ? 1.0 : days_between);
  }

  bool operator==(const ArticleChange&) const = default;
};

}  // namespace quorvane
