/*
 * Builds chart data for the schools of a run whose total views grew most. Each school's history is
 * summed per run, schools without a total at both ends are dropped, and the rest are sorted by
 * growth and cut to the limit. The kept schools share one axis made from the union of their runs,
 * and each line gets one value per axis position.
 */
#include "journal/views_over_runs.h"

#include <algorithm>
#include <map>
#include <set>

namespace quorvane {
namespace {

struct Growth {
  std::string school;
  std::map<long long, std::optional<long long>> totals;  // by run
  long long growth = 0;
};

// The school's total per run: the sum of the counts its articles showed; none when no article
// of that run showed one.
std::map<long long, std::optional<long long>> totals_by_run(const SchoolHistory& history,
                                                            long long last_run) {
  std::map<long long, std::optional<long long>> totals;
  for (const EarlierRun& earlier : history.runs) {
    // Indexing creates an empty total, so a run that saw the school without a count still has its
    // place in the map.
    if (earlier.id <= last_run) totals[earlier.id];
  }
  for (const ArticleTimeline& article : history.articles) {
    for (const auto& [run, views] : article.views_by_run) {
      if (run > last_run || !views) continue;
      std::optional<long long>& total = totals[run];
      // A missing total starts from 0: counts of 120, none and 30 give 150, while none alone
      // leaves the total empty.
      total = total.value_or(0) + *views;
    }
  }
  return totals;
}

}  // namespace

ViewsOverRuns views_over_runs(Journal& journal, long long run) {
  std::set<std::string> schools;
  for (const ArticleRecord& record : journal.records(run)) {
    if (!record.article_title.empty()) schools.insert(record.school_name);
  }
  RunHistory history(journal);
  std::vector<Growth> growing;
  for (const std::string& school : schools) {
    Growth entry{school, totals_by_run(history.school_history(school, std::nullopt), run), 0};
    if (entry.totals.size() < 2) continue;
    // The map is ordered by run id, so these are the oldest and newest totals. Totals of 100,
    // empty and 160 give a growth of 60; a gap in the middle does no harm.
    const std::optional<long long> first = entry.totals.begin()->second;
    const std::optional<long long> last = entry.totals.rbegin()->second;
    if (!first || !last) continue;
    entry.growth = *last - *first;
    growing.push_back(std::move(entry));
  }
  // Schools of equal growth keep the set's name order.
  std::stable_sort(growing.begin(), growing.end(),
                   [](const Growth& a, const Growth& b) { return a.growth > b.growth; });
  if (growing.size() > MAX_SCHOOLS_OVER_RUNS) growing.resize(MAX_SCHOOLS_OVER_RUNS);

  std::set<long long> run_ids;
  for (const Growth& entry : growing) {
    for (const auto& [id, total] : entry.totals) run_ids.insert(id);
  }
  ViewsOverRuns chart;
  for (const long long id : run_ids) {
    const std::optional<JournalRun> found = journal.find_run(id);
    chart.run_times.push_back(found ? journal_time_text(found->started_at) : std::to_string(id));
  }
  for (const Growth& entry : growing) {
    SchoolViewsOverRuns& line = chart.schools.emplace_back();
    line.school = entry.school;
    for (const long long id : run_ids) {
      const auto found = entry.totals.find(id);
      // A run that lacks the school gives an empty value, which keeps the line aligned with
      // run_times.
      line.totals.push_back(found == entry.totals.end() ? std::nullopt : found->second);
    }
  }
  return chart;
}

}  // namespace quorvane
