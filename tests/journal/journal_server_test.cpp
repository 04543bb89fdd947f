// What only the PostgreSQL store has: a database that holds other tables or a newer journal is
// refused and left as it was, the journal is found by any form of its address, and a server that
// cannot be reached is said so in one line without the password.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "journal/journal.h"
#include "journal/journal_stores.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> why = server_unavailable()) GTEST_SKIP() << *why;
    store_.emplace(StoreKind::postgres);
  }
  ScratchStore& store() { return *store_; }

 private:
  std::optional<ScratchStore> store_;
};

struct RefusedDatabase {
  const char* name;
  const char* sql;  // makes the database what it is
  const char* message;
};

class RefusedDatabaseTest : public ServerTest,
                            public ::testing::WithParamInterface<RefusedDatabase> {};

TEST_P(RefusedDatabaseTest, IsRefusedAndLeftAsItWas) {
  if (std::string(GetParam().name) == "NewerJournal") {
    { Journal journal(store().address()); }
  }
  store().execute(GetParam().sql);
  const std::string count_tables =
      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()";
  const std::string before = store().query(count_tables);
  try {
    Journal journal(store().address());
    ADD_FAILURE() << "opened";
  } catch (const JournalError& error) {
    EXPECT_THAT(error.what(), HasSubstr(store().address().display()));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    EXPECT_THAT(error.what(), HasSubstr("未作任何改动"));
  }
  EXPECT_EQ(store().query(count_tables), before);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, RefusedDatabaseTest,
    ::testing::Values(RefusedDatabase{"AnotherProgramsDatabase", "CREATE TABLE notes (text TEXT)",
                                      "不是本程序的采集日志"},
                      RefusedDatabase{"ForeignMark",
                                      "CREATE TABLE quorvane_journal (application_id BIGINT, "
                                      "schema_version BIGINT); INSERT INTO quorvane_journal "
                                      "VALUES (1, 1)",
                                      "不是本程序的采集日志"},
                      RefusedDatabase{"NewerJournal",
                                      "UPDATE quorvane_journal SET schema_version = 99",
                                      "更新版本"}),
    [](const ::testing::TestParamInfo<RefusedDatabase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(ServerTest, TheJournalIsStampedWithTheRecordColumnsInTheFilesOrder) {
  { Journal journal(store().address()); }
  EXPECT_EQ(store().query("SELECT schema_version FROM quorvane_journal"),
            std::to_string(JOURNAL_SCHEMA_VERSION));
  EXPECT_EQ(store().query("SELECT string_agg(column_name, ',' ORDER BY ordinal_position) FROM "
                          "information_schema.columns WHERE table_name = 'records' AND "
                          "ordinal_position BETWEEN 5 AND 18"),
            "school_name,source_type,source_name,source_url,source_domain,is_main_domain,"
            "trust_level,article_title,publish_time,article_url,view_count,status,note,"
            "view_text_raw");
}

TEST_F(ServerTest, AURIFindsTheJournalThatKeyValuePairsMade) {
  long long run = 0;
  {
    Journal journal(store().address());
    run = journal.begin_run({{"学校A", {}}}, {}, "/out", {});
  }
  Journal again(JournalAddress::from_text(store().uri()));
  ASSERT_TRUE(again.last_unfinished_run());
  EXPECT_EQ(again.last_unfinished_run()->id, run);
}

// The server goes away in the middle of a run (its connection is cut, as when it stops): the write
// in progress fails in one line and leaves nothing half-written; what was committed before stays,
// and the run resumes from it once a connection is there again.
TEST_F(ServerTest, ALostConnectionKeepsWhatWasCommittedAndTheRunResumes) {
  const SourceDefinition a{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}};
  const SourceDefinition b{"官网", "学校A", "https://b.edu.cn/", {"b.edu.cn"}};
  ArticleRecord record;
  record.school_name = "学校A";
  record.article_title = "校运会开幕";
  record.article_url = "https://a.edu.cn/1.htm";
  long long run = 0;
  {
    Journal journal(store().address());
    run = journal.begin_run({{"学校A", {a.url, b.url}}}, {}, "/out", {});
    journal.settle_entry(run, 1, {a, b});
    journal.add_finished_source(run, {1, 1}, {{record, {}, 0}, {record, {}, 1}});
    store().execute(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
        "'quorvane' AND datname = current_database()");
    try {
      journal.add_finished_source(run, {1, 2}, {{record, {}, 0}});
      ADD_FAILURE() << "written after the connection was cut";
    } catch (const JournalError& error) {
      const std::string text = error.what();
      EXPECT_THAT(text, HasSubstr("共享数据库"));
      EXPECT_THAT(text, HasSubstr("无法访问"));
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
  }
  Journal again(store().address());
  const std::optional<JournalRun> found = again.last_unfinished_run();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, run);
  EXPECT_EQ(found->record_count, 2u);
  const ResumePlan plan = again.resume_plan(run);
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.entries[0].finished.size(), 1u);  // source 1 only: source 2 is crawled again
  EXPECT_EQ(plan.entries[0].finished.at(1).size(), 2u);
}

TEST(ServerUnreachable, IsSaidInOneLineWithTheServerNamedAndNoPassword) {
  // Port 1 on the loopback: nothing listens there, the refusal comes at once.
#ifdef QUORVANE_WITH_POSTGRES
  setenv("PGPASSWORD", "s3cret", 1);  // libpq's own source of a password is never echoed
#endif
  const JournalAddress address =
      JournalAddress::from_text("postgresql://monitor@127.0.0.1:1/quorvane?connect_timeout=2");
  try {
    Journal journal(address);
    ADD_FAILURE() << "opened";
  } catch (const JournalError& error) {
    const std::string text = error.what();
    if (!journal_server_supported()) {
      EXPECT_THAT(text, HasSubstr("不支持共享数据库"));
      return;
    }
    EXPECT_THAT(text, HasSubstr("无法连接共享数据库"));
    EXPECT_THAT(text, HasSubstr("127.0.0.1:1"));
    EXPECT_THAT(text, Not(HasSubstr("s3cret")));
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
#ifdef QUORVANE_WITH_POSTGRES
  unsetenv("PGPASSWORD");
#endif
}

}  // namespace
}  // namespace quorvane::testing
