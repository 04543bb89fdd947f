// The journal's file: a round trip of a run, the order records come back in, what a resume plan
// holds, and the files it refuses without changing a byte of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "engine/core/record_columns.h"
#include "engine/platform/app_data_folder.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/journal_schema.h"
#include "test_files.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

ArticleRecord record(const std::string& title) {
  ArticleRecord r;
  for (const RecordColumn& column : RECORD_COLUMNS) {
    r.*column.member = std::string(column.field) + "·" + title;
  }
  return r;
}

const SourceDefinition SOURCE_A{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}};
const SourceDefinition SOURCE_B{"官网", "学校A", "https://b.edu.cn/", {"b.edu.cn", "www.b.edu.cn"}};
const std::vector<InputEntry> ENTRIES = {{"学校A", {"https://a.edu.cn/", "https://b.edu.cn/"}},
                                         {"学校C", {}}};

void make_sqlite(const fs::path& path, const std::string& sql);

class JournalTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  fs::path file = folder / "sub" / "journal.sqlite3";
};

class JournalStoreTest : public StoreTest {};
QUORVANE_BOTH_STORES(JournalStoreTest);

TEST_P(JournalStoreTest, ARunComesBackAsItWasWrittenInTheOrderOfAnUninterruptedRun) {
  Journal journal(address());
  const RunSettings settings{7, 40, 3, true};
  const LocalDateTime start(std::chrono::microseconds(1'700'000'000'123'456LL));
  const long long run = journal.begin_run(ENTRIES, settings, "/out", start);
  journal.settle_entry(run, 1, {SOURCE_A, SOURCE_B});
  // Written out of order: a later source first, as sites crawled at once would finish.
  journal.add_record(run, {1, 2}, 0, record("b0"), true);
  journal.add_record(run, {1, 1}, 0, record("a0"), false);
  journal.add_record(run, {1, 1}, 1, record("a1"), true);
  journal.settle_entry(run, 2, {});
  journal.add_record(run, {2, 0}, 0, record("c"), true);

  EXPECT_THAT(journal.records(run),
              ElementsAre(record("a0"), record("a1"), record("b0"), record("c")));
  const std::optional<JournalRun> found = journal.find_run(run);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->state, JournalRunState::active);
  EXPECT_EQ(found->settings, settings);
  EXPECT_EQ(found->started_at, start);
  EXPECT_EQ(found->output_folder, "/out");
  EXPECT_EQ(found->record_count, 4u);
  ASSERT_EQ(found->entries.size(), 2u);
  EXPECT_EQ(found->entries[0].school_name, "学校A");
  EXPECT_EQ(found->entries[0].manual_sources, ENTRIES[0].manual_sources);
  EXPECT_TRUE(found->entries[1].manual_sources.empty());
  EXPECT_EQ(journal.last_unfinished_run()->id, run);

  journal.end_run(run, JournalRunState::written, "/out/a.xlsx");
  EXPECT_FALSE(journal.last_unfinished_run());
  EXPECT_EQ(journal.find_run(run)->end_text, "/out/a.xlsx");
}

TEST_P(JournalStoreTest, TheLastRunWithoutAFileIsOfferedActiveOrUnwrittenButNotGivenUp) {
  Journal journal(address());
  const long long first = journal.begin_run(ENTRIES, {}, "", {});
  const long long second = journal.begin_run(ENTRIES, {}, "", {});
  journal.end_run(second, JournalRunState::unwritten, "磁盘已满");
  EXPECT_EQ(journal.last_unfinished_run()->id, second);
  journal.end_run(second, JournalRunState::discarded, "");
  EXPECT_EQ(journal.last_unfinished_run()->id, first);
  journal.end_run(first, JournalRunState::failed, "x");
  EXPECT_FALSE(journal.last_unfinished_run());
}

// Sources finished before the end keep their records; a source cut short loses its partial
// rows (it is crawled again); entries not begun are not in the plan.
TEST_P(JournalStoreTest, AResumePlanHoldsTheFinishedSourcesOnly) {
  Journal journal(address());
  const std::vector<InputEntry> entries = {ENTRIES[0], ENTRIES[1], {"学校D", {}}};
  const long long run = journal.begin_run(entries, {}, "", {});
  journal.settle_entry(run, 1, {SOURCE_A, SOURCE_B});
  journal.add_record(run, {1, 1}, 0, record("a0"), false);
  journal.add_record(run, {1, 1}, 1, record("a1"), true);
  journal.add_record(run, {1, 2}, 0, record("b0"), false);  // cut short after this one
  journal.settle_entry(run, 2, {});
  journal.add_record(run, {2, 0}, 0, record("c"), true);

  const ResumePlan plan = journal.resume_plan(run);
  ASSERT_EQ(plan.entries.size(), 3u);
  const EntryProgress& first = plan.entries[0];
  EXPECT_TRUE(first.settled);
  EXPECT_THAT(first.sources, ElementsAre(SOURCE_A, SOURCE_B));
  ASSERT_EQ(first.finished.size(), 1u);
  EXPECT_THAT(first.finished.at(1), ElementsAre(record("a0"), record("a1")));
  EXPECT_TRUE(plan.entries[1].settled);
  EXPECT_TRUE(plan.entries[1].sources.empty());
  EXPECT_THAT(plan.entries[1].finished.at(0), ElementsAre(record("c")));
  EXPECT_FALSE(plan.entries[2].settled);
  EXPECT_EQ(plan.entry(4), nullptr);
  // The cut-short row is gone, so the resumed crawl can write that source's rows afresh.
  EXPECT_THAT(journal.records(run), ElementsAre(record("a0"), record("a1"), record("c")));
  journal.add_record(run, {1, 2}, 0, record("b0"), true);
}

TEST_F(JournalTest, TheFileIsWalModeStampedAsOursWithTheRecordColumnsOfTheRecord) {
  { Journal journal(file); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  const auto number = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return text;
  };
  EXPECT_EQ(number("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(number("PRAGMA application_id"), std::to_string(JOURNAL_APPLICATION_ID));
  EXPECT_EQ(number("PRAGMA user_version"), std::to_string(JOURNAL_SCHEMA_VERSION));
  std::vector<std::string> columns;
  sqlite3_stmt* stmt = nullptr;
  // The record's columns follow the four of the key; the history's keys come after them.
  sqlite3_prepare_v2(db,
                     "SELECT name FROM pragma_table_info('records') WHERE cid >= 4 AND cid < 18",
                     -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::vector<std::string> fields;
  for (const RecordColumn& column : RECORD_COLUMNS) fields.emplace_back(column.field);
  EXPECT_EQ(columns, fields);
}

// A resumed run keeps the script-count choice of the run it finishes; a journal of version 1
// (before the choice was kept) is upgraded in place and keeps its runs and records.
TEST_P(JournalStoreTest, TheScriptCountChoiceIsKeptAndAVersionOneJournalIsUpgraded) {
  RunSettings off;
  off.script_counts = false;
  long long older = 0;
  {
    Journal journal(address());
    EXPECT_FALSE(journal.find_run(journal.begin_run(ENTRIES, off, "", {}))->settings.script_counts);
    older = journal.begin_run(ENTRIES, {}, "/out", {});
    journal.settle_entry(older, 2, {});
    journal.add_record(older, {2, 0}, 0, record("c"), true);
  }
  // Older versions of the journal exist only as files.
  if (GetParam() != StoreKind::sqlite) return;
  const fs::path file = address().file();
  // Back to version 1 as that version wrote it: no script_counts column, no history keys.
  make_sqlite(
      file,
      "DROP INDEX records_by_school; DROP INDEX records_by_article;"
      "ALTER TABLE records DROP COLUMN school_key;"
      "ALTER TABLE records DROP COLUMN article_key;"
      "ALTER TABLE records DROP COLUMN title_key;"
      "ALTER TABLE runs DROP COLUMN script_counts; ALTER TABLE runs DROP COLUMN obey_robots;"
      "ALTER TABLE run_entries DROP COLUMN https_assumed;"
      "ALTER TABLE run_sources DROP COLUMN https_assumed; PRAGMA user_version = 1");
  {
    Journal journal(address());
    const std::optional<JournalRun> found = journal.find_run(older);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->settings.script_counts);
    EXPECT_THAT(journal.records(older), ElementsAre(record("c")));
    EXPECT_FALSE(journal.find_run(journal.begin_run(ENTRIES, off, "", {}))->settings.script_counts);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), JOURNAL_SCHEMA_VERSION);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A resumed run keeps the robots.txt choice and the addresses typed without a scheme, of its
// entries and of the sources they settled into; a journal of version 3 obeys robots.txt.
TEST_P(JournalStoreTest, TheRobotsChoiceAndAssumedSchemesAreKept) {
  RunSettings ignoring;
  ignoring.obey_robots = false;
  const std::vector<InputEntry> typed = {
      {"学校A", {"https://a.edu.cn/", "http://b.edu.cn/"}, {"https://a.edu.cn/"}}};
  const SourceDefinition assumed{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}, true};
  const SourceDefinition written{"官网", "学校A", "http://b.edu.cn/", {"b.edu.cn"}, false};
  long long run = 0;
  {
    Journal journal(address());
    run = journal.begin_run(typed, ignoring, "", {});
    journal.settle_entry(run, 1, {assumed, written});
    const std::optional<JournalRun> found = journal.find_run(run);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->settings.obey_robots);
    EXPECT_EQ(found->entries, typed);
    EXPECT_EQ(journal.resume_plan(run).entry(1)->sources,
              (std::vector<SourceDefinition>{assumed, written}));
    EXPECT_TRUE(journal.find_run(journal.begin_run(typed, {}, "", {}))->settings.obey_robots);
  }
  // Older versions of the journal exist only as files.
  if (GetParam() != StoreKind::sqlite) return;
  const fs::path file = address().file();
  make_sqlite(file,
              "ALTER TABLE runs DROP COLUMN obey_robots;"
              "ALTER TABLE run_entries DROP COLUMN https_assumed;"
              "ALTER TABLE run_sources DROP COLUMN https_assumed; PRAGMA user_version = 3");
  Journal journal(address());
  EXPECT_TRUE(journal.find_run(run)->settings.obey_robots);
  EXPECT_EQ(journal.find_run(run)->entries[0].https_assumed, std::vector<std::string>{});
}

TEST_F(JournalTest, AnEmptyFileBecomesAJournal) {
  std::ofstream(folder / "empty.sqlite3").close();
  Journal journal(folder / "empty.sqlite3");
  EXPECT_GT(journal.begin_run(ENTRIES, {}, "", {}), 0);
}

// Files that are not a journal of this program, or are damaged, or come from a newer version:
// refused with a message that names the file and says what to do; not one byte changes.
struct RefusedFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* message;
};

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void make_sqlite(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFileTest, IsRefusedAndLeftAsItWas) {
  ScratchFolder folder;
  const fs::path file = folder / "journal.sqlite3";
  GetParam().make(file);
  const std::string before = read_file(file);
  ASSERT_FALSE(before.empty());
  try {
    Journal journal(file);
    ADD_FAILURE() << "opened";
  } catch (const JournalError& error) {
    EXPECT_THAT(error.what(), HasSubstr(file.string()));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    EXPECT_THAT(error.what(), HasSubstr("未作任何改动"));
  }
  EXPECT_EQ(read_file(file), before);
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"TextFile",
                    [](const fs::path& p) { write_bytes(p, "学校A https://a.edu.cn/\n"); },
                    "不是本程序的采集日志数据库"},
        RefusedFile{"AnotherProgramsDatabase",
                    [](const fs::path& p) { make_sqlite(p, "CREATE TABLE notes (text TEXT)"); },
                    "不是本程序的采集日志数据库"},
        RefusedFile{"DamagedJournal",
                    [](const fs::path& p) {
                      { Journal journal(p); }
                      std::string bytes = read_file(p);
                      // Page 2 onwards overwritten: the header still says SQLite.
                      for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\xA5';
                      write_bytes(p, bytes);
                    },
                    "已损坏"},
        RefusedFile{"DamagedFirstVersionJournal",
                    [](const fs::path& p) {
                      // Damaged before its upgrade: refused, not upgraded.
                      make_sqlite(p, std::string(journal_schema_v1()) + "PRAGMA application_id = " +
                                         std::to_string(JOURNAL_APPLICATION_ID) +
                                         "; PRAGMA user_version = 1;" +
                                         "INSERT INTO runs (started_at, started_at_us, state, "
                                         "days, max_articles, max_pages, output_folder) VALUES "
                                         "('', 0, 'written', 1, 1, 1, '');");
                      std::string bytes = read_file(p);
                      for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = '\xA5';
                      write_bytes(p, bytes);
                    },
                    "已损坏"},
        RefusedFile{"NewerJournal",
                    [](const fs::path& p) {
                      { Journal journal(p); }
                      make_sqlite(p, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 99");
                    },
                    "更新版本"}),
    [](const ::testing::TestParamInfo<RefusedFile>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(JournalLocation, TheDefaultJournalIsInTheUsersDataFolder) {
  EXPECT_EQ(default_journal_file(), app_data_folder("Quorvane", "quorvane") / "journal.sqlite3");
}

}  // namespace
}  // namespace quorvane::testing
