// A run told what an earlier run of the same entries finished: those sources are not fetched
// again, their records take their places, and the notices carry the keys of every source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "site_builder.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both end in a slash, so page addresses are made by appending, as in A + "info/1.htm".
const std::string A = "https://www.a.edu.cn/";
const std::string B = "https://www.b.edu.cn/";

// Keeps every notice, in order.
struct NoticeLog : RunObserver {
  void notify(const RunNotice& notice) override { notices.push_back(notice); }
  // Picks the notices of one type out of the variant, in the order they came, so tests can check
  // one kind without regard to those between.
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const RunNotice& n : notices) {
      if (const T* found = std::get_if<T>(&n)) out.push_back(*found);
    }
    return out;
  }
  std::vector<RunNotice> notices;
};

// Entry 1 has two sites with one recent article each, entry 2 a name without address. A full run
// therefore makes three records, under the keys {1, 1}, {1, 2} and {2, 0}.
class ResumePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.set_clock([] { return at(2025, 7, 1, 10); });
    for (const auto& [site, school] : {std::pair{A, "甲校"}, std::pair{B, "乙校"}}) {
      // The lecture is 11 days old by the clock above. The older entry gets no page in the
      // fetcher.
      const std::string title = std::string(school) + "举行第一场讲座";
      // The site's list: this month's lecture, and last term's entry, which is never opened.
      fetcher.pages[site] = list_page({{site + "info/1.htm", title, date_beside("2025-06-20")},
                                       {site + "info/0.htm", std::string(school) + "上学期开学典礼",
                                        date_beside("2025-02-20")}});
      fetcher.pages[site + "info/1.htm"] = article_page(title, "2025-06-20");
    }
  }
  std::vector<InputEntry> entries() const { return {{"学校A", {A, B}}, {"学校C", {}}}; }

  FakeFetcher fetcher;
  NoticeLog log;
  CollectionEngine engine{fetcher, log, "http://search.test"};
};

TEST_F(ResumePlanTest, AnUninterruptedRunKeysEverySourceAndRow) {
  const RunResult result = engine.collect(entries(), RunSettings{});

  ASSERT_EQ(result.end, RunEnd::completed);
  const std::vector<EntrySettled> settled = log.all<EntrySettled>();
  ASSERT_EQ(settled.size(), 2u);
  EXPECT_EQ(settled[0].sources.size(), 2u);
  EXPECT_THAT(settled[1].sources, IsEmpty());
  std::vector<std::pair<SourceKey, std::size_t>> rows;
  for (const RowMade& row : log.all<RowMade>()) rows.emplace_back(row.key, row.ordinal);
  // Keys count entries and sources from 1; source 0 stands for an entry without any. The ordinal
  // counts the rows within one key from 0, so it is 0 for each of these single rows.
  EXPECT_THAT(rows, ElementsAre(std::pair{SourceKey{1, 1}, 0u}, std::pair{SourceKey{1, 2}, 0u},
                                std::pair{SourceKey{2, 0}, 0u}));
  for (const PageScanned& page : log.all<PageScanned>()) EXPECT_EQ(page.key.entry, 1u);
  const std::vector<SourceFinished> finished = log.all<SourceFinished>();
  // Three rows but two finished sources: the placeholder of 学校C belongs to no source.
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[1].key, (SourceKey{1, 2}));
}

TEST_F(ResumePlanTest, FinishedSourcesAreNotFetchedAgainAndKeepTheirPlaces) {
  // The uninterrupted run works on a copy of the fetcher with its own log, so its requests and
  // notices do not mix with those of the resumed run checked below. The clock must be set alike,
  // or the records could differ.
  const RunResult whole = [&] {
    FakeFetcher other = fetcher;
    NoticeLog ignored;
    CollectionEngine fresh(other, ignored, "http://search.test");
    fresh.set_clock([] { return at(2025, 7, 1, 10); });
    return fresh.collect(entries(), RunSettings{});
  }();
  ASSERT_EQ(whole.records.size(), 3u);

  // The earlier run finished the first source of entry 1 and searched for 学校C in vain.
  ResumePlan plan;
  // Entries are found by position from 0, finished sources by their key number from 1:
  // entries[0].finished[1] is source {1, 1}, site A. Entry 2 is settled without sources or
  // finished records, so its search is not repeated but its placeholder is still to be made.
  plan.entries.resize(2);
  plan.entries[0].settled = true;
  plan.entries[0].sources = {{"官网", "学校A", A, {"www.a.edu.cn"}},
                             {"官网", "学校A", B, {"www.b.edu.cn"}}};
  plan.entries[0].finished[1] = {whole.records[0]};
  plan.entries[1].settled = true;

  const RunResult resumed = engine.collect(entries(), RunSettings{}, plan);

  EXPECT_EQ(resumed.end, RunEnd::completed);
  // Equal in order too: the record taken from the plan stands first, before the two made now.
  EXPECT_EQ(resumed.records, whole.records);
  // Only the unfinished source is fetched; the settled name alone is not searched again.
  EXPECT_THAT(fetcher.requests, ElementsAre(B, B + "info/1.htm"));
  const std::vector<SourceResumed> taken = log.all<SourceResumed>();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].key, (SourceKey{1, 1}));
  EXPECT_THAT(taken[0].records, ElementsAre(whole.records[0]));
  const std::vector<RowMade> rows = log.all<RowMade>();
  // Records taken over are announced by SourceResumed, not RowMade, so a count of all rows needs
  // both: one resumed and two made give the three records.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].key, (SourceKey{1, 2}));
  EXPECT_EQ(rows[1].key, (SourceKey{2, 0}));
}

TEST_F(ResumePlanTest, AnEntryWhosePlaceholderWasMadeIsTakenOverWhole) {
  ResumePlan plan;
  // Entry 1 keeps its default, unsettled state and is read in full, which gives the first two
  // records.
  plan.entries.resize(2);
  plan.entries[1].settled = true;
  // Key 0 holds the placeholder of an entry without source. With it present nothing is left to do
  // for 学校C, so NoSourceFound is not sent again.
  plan.entries[1].finished[0] = {make_entry_placeholder("学校C")};

  const RunResult resumed = engine.collect(entries(), RunSettings{}, plan);

  ASSERT_EQ(resumed.records.size(), 3u);
  EXPECT_EQ(resumed.records[2], make_entry_placeholder("学校C"));
  EXPECT_THAT(log.all<NoSourceFound>(), IsEmpty());
  EXPECT_EQ(log.all<SourceResumed>().size(), 1u);
}

TEST_F(ResumePlanTest, AStoppedRunSaysSoWithItsRecordCount) {
  std::stop_source stop;
  engine.set_stop_token(stop.get_token());
  // The stop is requested as the second site's list is asked for, when the first source has
  // already been read.
  fetcher.on_request = [&](const std::string& url) {
    if (url == B) stop.request_stop();
  };

  const RunResult result = engine.collect(entries(), RunSettings{});

  EXPECT_EQ(result.end, RunEnd::stopped);
  const std::vector<RunStopped> stopped = log.all<RunStopped>();
  ASSERT_EQ(stopped.size(), 1u);
  // The count is compared with the records returned, not with a fixed number, and the notice must
  // be the last one of the run.
  EXPECT_EQ(stopped[0].record_count, result.records.size());
  EXPECT_TRUE(std::holds_alternative<RunStopped>(log.notices.back()));
}

}  // namespace
}  // namespace quorvane::testing
