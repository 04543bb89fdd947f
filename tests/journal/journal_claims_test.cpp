// The claims of processes that share a run, on both stores: each entry is one owner's while its
// lease holds, taken over once it has run out, never again once done; one owner ends the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "journal/journal.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

using namespace std::chrono_literals;

class ClaimTest : public StoreTest {};
QUORVANE_BOTH_STORES(ClaimTest);

TEST_P(ClaimTest, EachEntryIsOneOwnersUntilItsLeaseRunsOutAndOneOwnerEndsTheRun) {
  Journal journal(address());
  const long long run = journal.begin_run({{"学校A", {}}, {"学校B", {}}}, {}, "/out", {});
  EXPECT_EQ(journal.claim_entry(run, "a", 10min), std::optional<std::size_t>(1));
  EXPECT_EQ(journal.claim_entry(run, "b", 300ms), std::optional<std::size_t>(2));
  EXPECT_EQ(journal.claim_entry(run, "c", 10min), std::nullopt);  // both held
  EXPECT_TRUE(journal.renew_claim(run, 1, "a", 10min));
  EXPECT_FALSE(journal.renew_claim(run, 1, "b", 10min));  // not b's

  std::this_thread::sleep_for(600ms);  // b's lease runs out: c takes entry 2 over
  EXPECT_EQ(journal.claim_entry(run, "c", 10min), std::optional<std::size_t>(2));
  EXPECT_FALSE(journal.renew_claim(run, 2, "b", 10min));
  EXPECT_EQ(journal.entries_left(run), 2u);
  journal.finish_claim(run, 1, "a");
  EXPECT_FALSE(journal.take_run_end(run, "a"));  // entry 2 is not done yet
  journal.finish_claim(run, 2, "b");             // b lost it: nothing changes
  EXPECT_EQ(journal.entries_left(run), 1u);
  journal.finish_claim(run, 2, "c");
  EXPECT_EQ(journal.entries_left(run), 0u);
  EXPECT_EQ(journal.claim_entry(run, "d", 10min), std::nullopt);  // done entries stay done
  EXPECT_TRUE(journal.take_run_end(run, "c"));
  EXPECT_FALSE(journal.take_run_end(run, "a"));
}

// An entry taken over keeps the sources the first owner finished, and only that entry's partial
// rows are removed: the others' work in progress is theirs.
TEST_P(ClaimTest, AnEntryTakenOverKeepsItsFinishedSourcesAndLeavesOtherEntriesAlone) {
  Journal journal(address());
  const SourceDefinition a{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}};
  const SourceDefinition b{"官网", "学校A", "https://b.edu.cn/", {"b.edu.cn"}};
  const SourceDefinition c{"官网", "学校C", "https://c.edu.cn/", {"c.edu.cn"}};
  const long long run =
      journal.begin_run({{"学校A", {a.url, b.url}}, {"学校C", {c.url}}}, {}, "/out", {});
  ArticleRecord record;
  record.article_title = "校运会开幕";
  journal.settle_entry(run, 1, {a, b});
  journal.add_record(run, {1, 1}, 0, record, true);
  journal.add_record(run, {1, 2}, 0, record, false);  // cut short
  journal.settle_entry(run, 2, {c});
  journal.add_record(run, {2, 1}, 0, record, false);  // another process's, in progress

  const ResumePlan plan = journal.resume_plan(run, 1);
  EXPECT_EQ(plan.only, (std::set<std::size_t>{1}));
  EXPECT_TRUE(plan.takes(1));
  EXPECT_FALSE(plan.takes(2));
  ASSERT_NE(plan.entry(1), nullptr);
  EXPECT_EQ(plan.entry(1)->finished.size(), 1u);
  EXPECT_TRUE(plan.entry(1)->finished.contains(1));
  EXPECT_EQ(journal.records(run).size(), 2u);  // 1/1 kept, 1/2 removed, 2/1 left alone
}

}  // namespace
}  // namespace quorvane::testing
