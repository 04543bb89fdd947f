// What the journal's earlier runs say about a run: for each school, its previous run (the latest
// earlier run whose collection ended — written, or unwritten for want of a file — and that holds
// at least one article of that school), which articles are new since then and how their view
// counts grew; and a school's articles over all its runs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/article_change.h"
#include "engine/core/local_clock.h"
#include "engine/core/records.h"
#include "engine/core/row_comparison.h"
#include "journal/journal.h"

namespace quorvane {

struct EarlierRun {
  long long id = 0;
  LocalDateTime started_at{};
};

// One article of a school across runs: its latest title and address, and its view count in each
// run that saw it (empty: seen without a count).
struct ArticleTimeline {
  std::string title;
  std::string publish_time;
  std::string url;
  std::map<long long, std::optional<long long>> views_by_run;
};

struct SchoolHistory {
  std::vector<EarlierRun> runs;  // the runs that hold an article of the school, oldest first
  std::vector<ArticleTimeline> articles;  // in the order they were first seen
};

class RunHistory {
 public:
  // The journal must outlive the history.
  explicit RunHistory(Journal& journal) : journal_(journal) {}

  std::optional<EarlierRun> previous_run(long long run, const std::string& school);

  // One row of run `run` against its school's previous run. Previous runs are looked up once per
  // school and kept.
  RowComparison compare(long long run, const ArticleRecord& record);

  // The rows of the change table of run `run`: per school in the run's order, the new articles
  // and then the articles seen before, each in the run's order; a school never collected before
  // gives one first_collection row; when no school was, the one row is no_earlier_run.
  std::vector<ArticleChange> changes(long long run);

  // The school's articles in the runs that started at or after `since` (every run: none).
  SchoolHistory school_history(const std::string& school, std::optional<LocalDateTime> since);

 private:
  const std::optional<EarlierRun>& cached_previous_run(long long run, const std::string& school);

  Journal& journal_;
  std::map<std::string, std::optional<EarlierRun>> previous_;
  // Prepared once: compare() runs for every row a run makes.
  std::optional<JournalStatement> by_article_;
  std::optional<JournalStatement> by_title_;
};

}  // namespace quorvane
