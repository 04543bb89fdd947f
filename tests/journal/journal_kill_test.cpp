// A journal whose writer was killed: SQLite's write-ahead log keeps every committed record, and
// the next open finds the file whole, with the run still unfinished and resumable.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(JournalAfterKill, LinuxOnly) {
  GTEST_SKIP() << "Linux only: the writer is a forked child killed with SIGKILL (fork and "
                  "signals are POSIX)";
}
#else
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "journal/journal.h"
#include "journal/sqlite_db.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

ArticleRecord numbered(int n) {
  ArticleRecord r;
  r.article_title = "第" + std::to_string(n) + "篇";
  r.article_url = "https://a.edu.cn/" + std::to_string(n) + ".htm";
  return r;
}

TEST(JournalAfterKill, CommittedRecordsSurviveAndTheRunIsStillUnfinished) {
  ScratchFolder folder;
  const std::filesystem::path file = folder / "journal.sqlite3";
  constexpr int WRITTEN = 250;
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: a run with its records, then, in the middle of a transaction that holds
    // a further record, killed without any chance to close the file.
    close(pipe_ends[0]);
    Journal journal(file);
    const long long run = journal.begin_run({{"学校A", {"https://a.edu.cn/"}}}, {}, "", {});
    journal.settle_entry(run, 1, {{"官网", "学校A", "https://a.edu.cn/", {"a.edu.cn"}}});
    for (int n = 0; n < WRITTEN; ++n) journal.add_record(run, {1, 1}, n, numbered(n), false);
    SqliteDatabase raw(file, false);
    raw.execute("BEGIN IMMEDIATE");
    raw.execute("UPDATE runs SET state = 'written'");
    const char ready = 'k';
    (void)!write(pipe_ends[1], &ready, 1);
    raise(SIGKILL);
  }
  close(pipe_ends[1]);
  char ready = 0;
  ASSERT_EQ(read(pipe_ends[0], &ready, 1), 1);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  Journal journal(file);  // opens: the file is whole
  const std::optional<JournalRun> run = journal.last_unfinished_run();
  ASSERT_TRUE(run);  // the uncommitted change of state is not there
  EXPECT_EQ(run->state, JournalRunState::active);
  const std::vector<ArticleRecord> records = journal.records(run->id);
  ASSERT_EQ(records.size(), static_cast<std::size_t>(WRITTEN));
  for (int n = 0; n < WRITTEN; ++n) EXPECT_EQ(records[n], numbered(n));
}

}  // namespace
}  // namespace quorvane::testing

#endif  // _WIN32
