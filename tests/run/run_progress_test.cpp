// What the progress panel and the progress line show, from the run's notices in the order a
// sequential run and a parallel run give them: the entries done, the sources in flight with their
// counts, and the rows.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/run/run_progress.h"

namespace quorvane::testing {
namespace {

SourceDefinition site(const std::string& name) {
  return {"官网", name, "https://" + name + "/", {name}};
}

struct Expected {
  std::size_t entries_done;
  std::vector<SourceKey> in_flight;  // oldest first
  std::size_t rows;
};

struct Step {
  RunNotice notice;
  std::optional<Expected> then;  // checked after the notice, when given
};

void play(const std::vector<Step>& steps) {
  ProgressTracker tracker;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    tracker.update(steps[i].notice);
    if (!steps[i].then) continue;
    const RunProgress& p = tracker.progress();
    EXPECT_EQ(p.entries_done, steps[i].then->entries_done) << "after step " << i;
    std::vector<SourceKey> in_flight;
    for (const SourceInFlight& source : p.sources) in_flight.push_back(source.key);
    EXPECT_EQ(in_flight, steps[i].then->in_flight) << "after step " << i;
    EXPECT_EQ(p.rows, steps[i].then->rows) << "after step " << i;
  }
}

TEST(RunProgress, OneSourceAfterAnotherCountsAnEntryDoneWhenItsLastSourceIsOver) {
  const SourceKey a{1, 1}, b{1, 2};
  play({
      {RunStarted{2, {}}, Expected{0, {}, 0}},
      {EntryStarted{1, 2, "学校甲"}, {}},
      {EntrySettled{1, {site("a.edu.cn"), site("b.edu.cn")}}, Expected{0, {}, 0}},
      {SourceLocked{site("a.edu.cn"), a}, Expected{0, {a}, 0}},
      {SourceFinished{"官网", 1, a}, Expected{0, {}, 0}},
      {RowMade{{}, a, 0}, Expected{0, {}, 1}},
      {SourceLocked{site("b.edu.cn"), b}, Expected{0, {b}, 1}},
      {SourceFinished{"官网", 0, b}, Expected{1, {}, 1}},
      {EntryStarted{2, 2, "学校乙"}, {}},
      {EntrySettled{2, {}}, Expected{1, {}, 1}},
      {NoSourceFound{"学校乙"}, {}},
      {RowMade{{}, SourceKey{2, 0}, 0}, Expected{2, {}, 2}},
      {RunFinished{"/out/x.xlsx", false}, Expected{2, {}, 2}},
  });
}

// A parallel run reports each source's live progress as it goes and hands over the entry's
// opening notices and the source's own only once the source is over: a later entry finishing
// first does not make an earlier one done, and the late notices do not bring a source back.
TEST(RunProgress, SitesAtOnceCountOnlyEntriesWhoseSourcesAreAllOver) {
  const SourceKey first{1, 1}, second{2, 1};
  const SourceDefinition slow = site("slow.edu.cn"), quick = site("quick.edu.cn");
  play({
      {RunStarted{2, {}}, {}},
      {SourceProgress{1, 2, "学校甲", slow, first, 1, 0, 0, 0, false}, Expected{0, {first}, 0}},
      {SourceProgress{2, 2, "学校乙", quick, second, 1, 0, 0, 0, false},
       Expected{0, {first, second}, 0}},
      {SourceProgress{2, 2, "学校乙", quick, second, 2, 3, 1, 0, true}, Expected{0, {first}, 0}},
      {EntryStarted{2, 2, "学校乙"}, {}},
      {EntrySettled{2, {quick}}, {}},
      {SourceLocked{quick, second}, Expected{1, {first}, 0}},
      {PageScanned{"https://quick.edu.cn/", second}, {}},
      {SourceFinished{"官网", 1, second}, Expected{1, {first}, 0}},
      {RowMade{{}, second, 0}, Expected{1, {first}, 1}},
      {SourceProgress{1, 2, "学校甲", slow, first, 4, 7, 2, 1, false}, Expected{1, {first}, 1}},
      {SourceProgress{1, 2, "学校甲", slow, first, 4, 8, 2, 1, true}, Expected{1, {}, 1}},
      {EntryStarted{1, 2, "学校甲"}, {}},
      {EntrySettled{1, {slow}}, Expected{2, {}, 1}},
      {SourceLocked{slow, first}, Expected{2, {}, 1}},
      {SourceFinished{"官网", 0, first}, Expected{2, {}, 1}},
  });
}

TEST(RunProgress, ALiveSourceShowsTheCountsOfItsLatestProgress) {
  ProgressTracker tracker;
  const SourceKey key{1, 1};
  tracker.update(RunStarted{1, {}});
  tracker.update(SourceProgress{1, 1, "学校甲", site("a.edu.cn"), key, 3, 5, 0, 0, false});
  ASSERT_EQ(tracker.progress().sources.size(), 1u);
  const SourceInFlight& shown = tracker.progress().sources.front();
  EXPECT_EQ(shown.pages, 3u);
  EXPECT_EQ(shown.articles, 5u);
  EXPECT_EQ(shown.name, "a.edu.cn");
  EXPECT_EQ(tracker.progress().entry_index, 1u);
  EXPECT_EQ(tracker.progress().entry_name, "学校甲");
}

// A resumed run's finished sources count as over, an entry without source included.
TEST(RunProgress, ResumedSourcesAreOverAndBringTheirRows) {
  play({
      {RunStarted{2, {}}, {}},
      {EntryStarted{1, 2, "学校甲"}, {}},
      {EntrySettled{1, {site("a.edu.cn")}}, {}},
      {SourceResumed{site("a.edu.cn"), SourceKey{1, 1}, {ArticleRecord{}, ArticleRecord{}}},
       Expected{1, {}, 2}},
      {EntryStarted{2, 2, "学校乙"}, {}},
      {EntrySettled{2, {}}, {}},
      {SourceResumed{{}, SourceKey{2, 0}, {ArticleRecord{}}}, Expected{2, {}, 3}},
  });
}

}  // namespace
}  // namespace quorvane::testing
