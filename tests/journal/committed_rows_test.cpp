// What a window taking part in a shared run reads of the others' work, on both stores: the rows of
// finished sources only, each source once, with its places in the run; a source still being
// crawled is neither read nor touched.
#include <gtest/gtest.h>

#include "journal/journal.h"
#include "session/committed_rows_watch.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

class CommittedRowsTest : public StoreTest {};
QUORVANE_BOTH_STORES(CommittedRowsTest);

ArticleRecord titled(const std::string& title) {
  ArticleRecord record;
  record.school_name = "学校A";
  record.article_title = title;
  record.article_url = "http://a.edu.cn/" + title;
  return record;
}

TEST_P(CommittedRowsTest, FinishedSourcesAreReadOnceEachAndWorkInProgressIsLeftAlone) {
  Journal journal(address());
  const long long run = journal.begin_run({{"学校A", {}}, {"学校B", {}}}, {}, "/out", {});
  CommittedRows reader(address(), run);
  EXPECT_TRUE(reader.read_new().empty());

  // Entry 1's first source is being crawled; its second is finished; entry 2 has no source.
  journal.add_record(run, {1, 1}, 0, titled("进行中"), false);
  journal.add_finished_source(run, {1, 2},
                              {{titled("甲"), {1, 2}, 0, {}}, {titled("乙"), {1, 2}, 1, {}}});
  journal.add_record(run, {2, 0}, 0, make_entry_placeholder("学校B"), true);

  const std::vector<RowMade> first = reader.read_new();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].record.article_title, "甲");
  EXPECT_EQ(first[0].key, (SourceKey{1, 2}));
  EXPECT_EQ(first[0].ordinal, 0u);
  EXPECT_EQ(first[1].record.article_title, "乙");
  EXPECT_EQ(first[1].ordinal, 1u);
  EXPECT_EQ(first[2].key, (SourceKey{2, 0}));
  EXPECT_TRUE(reader.read_new().empty());
  EXPECT_EQ(journal.records(run).size(), 4u);  // the row in progress is still there

  journal.add_record(run, {1, 1}, 1, titled("完成"), true);
  const std::vector<RowMade> second = reader.read_new();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].record.article_title, "进行中");
  EXPECT_EQ(second[1].record.article_title, "完成");
  EXPECT_EQ(second[1].key, (SourceKey{1, 1}));
  EXPECT_EQ(second[1].ordinal, 1u);
}

}  // namespace
}  // namespace quorvane::testing
