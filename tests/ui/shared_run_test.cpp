// The window in a run shared through a journal on a PostgreSQL server: the "共享数据库" field, the
// "加入共享批次" button, and a window taking part in a run that another participant began.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>

// The engine's headers before any of Qt's, whose `slots` macro would rename a member of theirs.
#include "engine/core/local_clock.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "session/shared_run.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>

#include "fixture_site.h"
#include "journal/journal.h"
#include "test_sockets.h"
#include "test_stores.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> workbooks_in(const fs::path& folder) {
  std::vector<fs::path> found;
  if (!fs::exists(folder)) return found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".xlsx") found.push_back(entry.path());
  }
  return found;
}

// A window whose choices go to a settings file of the test's own, with a stand-in run starter.
class SharedFieldTest : public ::testing::Test {
 protected:
  QString settings_file() const { return settings.qpath() + QStringLiteral("/window.ini"); }
  // By default the runs are only recorded (FakeRuns); start_run_thread makes them real.
  std::unique_ptr<SchoolMonitorApp> make_window(QWidget& root, RunStarter starter = {}) {
    return std::make_unique<SchoolMonitorApp>(&root, starter ? starter : runs.starter(), fs::path(),
                                              settings_file());
  }
  QLineEdit* field(QWidget& root) {
    return root.findChild<QLineEdit*>(QStringLiteral("shared_database_entry"));
  }

  TempFolder settings;
  FakeRuns runs;
};

TEST_F(SharedFieldTest, ASavedConnectionStringComesBackAndStartsASharedRun) {
  const QString connection = QStringLiteral("postgresql://crawler@127.0.0.1:1/quorvane");
  {
    QWidget root;
    auto app = make_window(root);
    ASSERT_NE(field(root), nullptr);
    EXPECT_TRUE(field(root)->text().isEmpty());
    field(root)->setText(connection);
  }
  QWidget root;
  auto app = make_window(root);
  EXPECT_EQ(field(root)->text(), connection);

  app->txt_entries()->setPlainText(QStringLiteral("甲学校 http://127.0.0.1:9/"));
  app->start_collect();
  ASSERT_EQ(runs.calls.size(), 1u);
  EXPECT_EQ(runs.calls[0].shared_journal, connection.toStdString());
  EXPECT_FALSE(runs.calls[0].join);
  ASSERT_EQ(runs.calls[0].entries.size(), 1u);

  // Emptied, the runs go back to the local journal, and stay there after a restart.
  field(root)->setText(QString());
  app->channel().put_event(RunEvent::done("x.xlsx"));
  {
    BoxCloser closer;
    app->poll_queues();
  }
  app->start_collect();
  ASSERT_EQ(runs.calls.size(), 2u);
  EXPECT_TRUE(runs.calls[1].shared_journal.empty());
  QWidget again;
  auto reopened = make_window(again);
  EXPECT_TRUE(field(again)->text().isEmpty());
}

TEST_F(SharedFieldTest, APasswordInTheStringIsRefusedNeverSavedAndNeverShown) {
  const QString kept = QStringLiteral("postgresql://crawler@127.0.0.1:1/quorvane");
  const QString with_password = QStringLiteral("postgresql://crawler:s3cr3t@127.0.0.1:1/quorvane");
  QWidget root;
  auto app = make_window(root);
  field(root)->setText(kept);
  field(root)->setText(with_password);
  app->txt_entries()->setPlainText(QStringLiteral("甲学校 http://127.0.0.1:9/"));

  BoxCloser closer;
  app->start_collect();
  app->poll_queues();
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_FALSE(app->running());
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(closer.boxes()[0].text.contains(QStringLiteral("含有密码")))
      << closer.boxes()[0].text.toStdString();
  EXPECT_TRUE(closer.boxes()[0].text.contains(QStringLiteral("PGPASSWORD")));
  EXPECT_FALSE(closer.boxes()[0].text.contains(QStringLiteral("s3cr3t")));

  // The look for a run to join says the same in the log, the password masked.
  app->check_shared_run();
  app->poll_queues();
  const QString log = app->txt_log()->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("含有密码"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t")));
  EXPECT_FALSE(app->shared_check_pending());
  EXPECT_FALSE(app->join_button()->isEnabled());

  // The settings keep the last text without a password.
  EXPECT_EQ(file_text(path_in_text(settings_file())).find("s3cr3t"), std::string::npos);
  QWidget again;
  auto reopened = make_window(again);
  EXPECT_EQ(field(again)->text(), kept);
}

// Quitting during a shared run leaves the local journal's unfinished run alone: the shared run is
// the other computers' to finish, the local one is still offered for resuming.
TEST_F(SharedFieldTest, QuittingDuringASharedRunGivesUpNothingInTheLocalJournal) {
  const fs::path journal_file = settings.fs_path() / "journal.sqlite3";
  const long long local_run = Journal(journal_file)
                                  .begin_run({{"甲学校", {"http://127.0.0.1:9/"}}}, RunSettings{},
                                             settings.path(), local_now());
  QWidget root;
  SchoolMonitorApp app(&root, runs.starter(), journal_file, settings_file());
  app.set_close_question([] { return CloseChoice::discard_and_quit; });
  field(root)->setText(QStringLiteral("postgresql://crawler@127.0.0.1:1/quorvane"));
  app.txt_entries()->setPlainText(QStringLiteral("乙学校 http://127.0.0.1:9/"));
  app.start_collect();
  ASSERT_EQ(runs.calls.size(), 1u);
  ASSERT_FALSE(runs.calls[0].shared_journal.empty());
  root.show();
  EXPECT_TRUE(root.close());
  EXPECT_EQ(Journal(journal_file).find_run(local_run)->state, JournalRunState::active);
}

TEST_F(SharedFieldTest, AServerThatDoesNotAnswerLeavesTheWindowAnsweringAndIsSaidInOneLine) {
  if (const std::optional<std::string> why = server_unavailable()) GTEST_SKIP() << *why;
  SilentListener silent(false);
  QWidget root;
  auto app = make_window(root);
  QElapsedTimer clock;
  clock.start();
  field(root)->setText(QStringLiteral("host=127.0.0.1 port=%1 dbname=quorvane user=crawler "
                                      "connect_timeout=2")
                           .arg(silent.port()));
  app->check_shared_run();
  EXPECT_LT(clock.elapsed(), 500);
  // The window's own timers keep firing while the server is silent.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start(50);
  ASSERT_TRUE(wait_until([&] { return !app->shared_check_pending(); }, 20000));
  EXPECT_GT(ticks, 10);
  app->poll_queues();
  const QStringList lines = app->txt_log()->toPlainText().split(u'\n');
  QStringList said;
  for (const QString& line : lines) {
    if (line.contains(QStringLiteral("无法检查共享批次"))) said << line;
  }
  ASSERT_EQ(said.size(), 1) << app->txt_log()->toPlainText().toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("无法连接共享数据库"))) << said[0].toStdString();
  EXPECT_EQ(lines.size(), 1) << app->txt_log()->toPlainText().toStdString();
  EXPECT_FALSE(app->join_button()->isEnabled());
}

// Against a database of the tests' own cluster.
class SharedServerTest : public SharedFieldTest {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> why = server_unavailable()) GTEST_SKIP() << *why;
    store.emplace(StoreKind::postgres);
  }
  // Points the window at the store and waits for the look's answer.
  void look(SchoolMonitorApp& app, QWidget& root) {
    if (field(root)->text() != QString::fromStdString(store->address().text())) {
      field(root)->setText(QString::fromStdString(store->address().text()));
    }
    app.check_shared_run();
    ASSERT_TRUE(wait_until([&] { return !app.shared_check_pending(); }, 20000));
    app.poll_queues();
  }

  std::optional<ScratchStore> store;
};

TEST_F(SharedServerTest, TheJoinButtonIsEnabledOnlyWhileTheServerHasAnUnfinishedRun) {
  QWidget root;
  auto app = make_window(root);
  ASSERT_NE(app->join_button(), nullptr);
  EXPECT_FALSE(app->join_button()->isEnabled());
  look(*app, root);
  EXPECT_FALSE(app->join_button()->isEnabled()) << app->txt_log()->toPlainText().toStdString();

  const long long run = begin_shared_run(store->address(), {{"甲学校", {"http://127.0.0.1:9/"}}},
                                         RunSettings{}, settings.path());
  look(*app, root);
  EXPECT_TRUE(app->join_button()->isEnabled()) << app->txt_log()->toPlainText().toStdString();
  EXPECT_TRUE(app->txt_log()->toPlainText().contains(
      QStringLiteral("共享数据库中有未完成的批次 %1").arg(run)));

  // A window opened now finds it by itself.
  {
    QWidget other_root;
    auto other = make_window(other_root);
    ASSERT_TRUE(wait_until([&] { return !other->shared_check_pending(); }, 20000));
    other->poll_queues();
    EXPECT_TRUE(other->join_button()->isEnabled());
  }

  // Once the run is written, there is nothing to join.
  Journal(store->address()).end_run(run, JournalRunState::written, "x.xlsx");
  look(*app, root);
  EXPECT_FALSE(app->join_button()->isEnabled());
  // Emptying the field disables it at once, without a look.
  begin_shared_run(store->address(), {{"乙学校", {"http://127.0.0.1:9/"}}}, RunSettings{},
                   settings.path());
  look(*app, root);
  ASSERT_TRUE(app->join_button()->isEnabled());
  field(root)->setText(QString());
  EXPECT_FALSE(app->join_button()->isEnabled());
}

// Another participant begins the run and is held at its first school; the window joins, crawls the
// second and is held at the third. The window's table ends with the rows of the whole run, each
// once, the other participant's shown while the window is still at work; one of the two writes
// the one workbook.
TEST_F(SharedServerTest, AWindowJoiningARunShowsTheWholeRunOnceAndOneWorkbookIsWritten) {
  FixtureSite first("甲校");
  FixtureSite second("乙校");
  FixtureSite third("丙校");
  first.hold();
  third.hold();
  const std::vector<InputEntry> entries = {
      {"甲学校", {first.home()}}, {"乙学校", {second.home()}}, {"丙学校", {third.home()}}};
  TempFolder other_out;
  TempFolder window_out;
  const long long run =
      begin_shared_run(store->address(), entries, RunSettings{}, other_out.path());

  // The other participant, in this process: its own engine, fetcher and claims.
  SimpleHttp other_http;
  QueuedRunChannel other_channel(other_out.path());
  CollectionEngine other_engine(other_http, other_channel);
  SharedRunRequest request;
  request.journal = store->address();
  request.run = run;
  request.output_folder = [&] { return other_out.path(); };
  request.lease = 20s;
  std::stop_source stop_other;
  request.stop = stop_other.get_token();
  SharedRunOutcome other_outcome;
  std::thread other([&] { other_outcome = take_part(other_engine, request); });
  // However the test ends, the other participant is let go and waited for.
  struct Ending {
    std::function<void()> end;
    ~Ending() { end(); }
  } ending{[&] {
    stop_other.request_stop();
    first.release();
    third.release();
    if (other.joinable()) other.join();
  }};
  ASSERT_TRUE(wait_until([&] { return first.requests() > 0; }, 20000));

  QWidget root;
  auto app = make_window(root, start_run_thread);
  app->output_dir_var().set(window_out.qpath());
  look(*app, root);
  ASSERT_TRUE(app->join_button()->isEnabled()) << app->txt_log()->toPlainText().toStdString();
  BoxCloser closer;
  app->join_button()->click();
  ASSERT_TRUE(app->running());
  EXPECT_FALSE(app->join_button()->isEnabled());

  // The window crawls the second school, then waits at the third; the first school's rows,
  // committed by the other participant, reach its table while it is still at work.
  ASSERT_TRUE(wait_until([&] { return third.requests() > 0; }, 30000))
      << app->txt_log()->toPlainText().toStdString();
  const auto shows = [&](const std::string& title) {
    for (const ArticleRecord& record : app->records()) {
      if (record.article_title == title) return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until([&] { return shows(second.article_title(1)); }, 10000))
      << app->txt_log()->toPlainText().toStdString() << app->records().size()
      << (closer.boxes().empty() ? "" : closer.boxes()[0].text.toStdString()) << app->running();
  EXPECT_FALSE(shows(first.article_title(1)));
  first.release();
  ASSERT_TRUE(wait_until([&] { return shows(first.article_title(1)); }, 30000))
      << app->txt_log()->toPlainText().toStdString();
  EXPECT_TRUE(app->running());
  third.release();
  ASSERT_TRUE(wait_until([&] { return !app->running(); }, 60000))
      << app->txt_log()->toPlainText().toStdString();
  other.join();

  // The table holds every record of the run, each once.
  const std::vector<ArticleRecord> whole = Journal(store->address()).records(run);
  std::multiset<std::string> journal_titles, table_titles;
  for (const ArticleRecord& record : whole) journal_titles.insert(record.article_title);
  for (const ArticleRecord& record : app->records()) table_titles.insert(record.article_title);
  EXPECT_EQ(table_titles, journal_titles);
  EXPECT_EQ(app->tree()->model()->rowCount(), static_cast<int>(whole.size()));
  for (const FixtureSite* site : {&first, &second, &third}) {
    EXPECT_TRUE(shows(site->article_title(1))) << site->article_title(1);
  }
  // The other participant's channel saw only the first school's rows: the run was shared.
  std::set<std::string> others_schools;
  for (std::optional<RunEvent> event; (event = other_channel.result_queue.try_take());) {
    if (event->kind == RunEventKind::row) others_schools.insert(event->record.school_name);
  }
  EXPECT_EQ(others_schools, std::set<std::string>{"甲学校"});

  // Exactly one of the two wrote the workbook, and the window says which.
  const std::size_t books =
      workbooks_in(other_out.fs_path()).size() + workbooks_in(window_out.fs_path()).size();
  EXPECT_EQ(books, 1u);
  ASSERT_EQ(closer.boxes().size(), 1u) << app->txt_log()->toPlainText().toStdString();
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("完成"));
  if (other_outcome.end == SharedRunOutcome::End::wrote) {
    EXPECT_TRUE(app->txt_log()->toPlainText().contains(
        QStringLiteral("工作簿由完成最后一个条目的其他进程写出")))
        << app->txt_log()->toPlainText().toStdString();
    EXPECT_EQ(workbooks_in(window_out.fs_path()).size(), 0u);
  } else {
    EXPECT_EQ(other_outcome.end, SharedRunOutcome::End::others_write) << other_outcome.text;
    EXPECT_TRUE(closer.boxes()[0].text.contains(QStringLiteral("文件：")));
    EXPECT_EQ(workbooks_in(window_out.fs_path()).size(), 1u);
  }
  EXPECT_EQ(Journal(store->address()).find_run(run)->state, JournalRunState::written);
}

// The window begins a shared run of its own: the run is on the server for others to join, and
// the window, alone in it, writes the workbook.
TEST_F(SharedServerTest, AWindowWithTheFieldSetBeginsTheRunOnTheServer) {
  FixtureSite site("甲校");
  TempFolder out;
  QWidget root;
  auto app = make_window(root, start_run_thread);
  app->output_dir_var().set(out.qpath());
  look(*app, root);
  app->txt_entries()->setPlainText(QString::fromStdString("甲学校 " + site.home()));
  BoxCloser closer;
  app->start_collect();
  ASSERT_TRUE(wait_until([&] { return !app->running(); }, 60000))
      << app->txt_log()->toPlainText().toStdString();
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("完成"))
      << closer.boxes()[0].text.toStdString();
  EXPECT_TRUE(
      app->txt_log()->toPlainText().contains(QStringLiteral("其他计算机可用“加入共享批次”")));
  Journal journal(store->address());
  const std::optional<JournalRun> run = journal.find_run(1);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->state, JournalRunState::written);
  EXPECT_EQ(journal.records(1).size(), app->records().size());
  EXPECT_EQ(workbooks_in(out.fs_path()).size(), 1u);
}

}  // namespace
}  // namespace quorvane::testing
