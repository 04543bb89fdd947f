// A real run through the window: the engine, the fetcher and the writer against two loopback
// sites, rows arriving source by source while the run goes on.
#include <filesystem>

#include <QTableView>

#include "fixture_site.h"
#include "journal/journal.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

class RealRunTest : public ::testing::Test {
 protected:
  QWidget root;
  std::unique_ptr<SchoolMonitorApp> app = std::make_unique<SchoolMonitorApp>(&root);

  QString status_shown() { return root.findChild<QLabel*>(QStringLiteral("status"))->text(); }
  bool table_has_title(const std::string& title) {
    for (const ArticleRecord& record : app->records()) {
      if (record.article_title == title) return true;
    }
    return false;
  }
};

TEST_F(RealRunTest, RowsArriveAsTheRunGoesAndTheFileGoesToTheFolderShownAtTheEnd) {
  FixtureSite first("甲校");
  FixtureSite second("乙校");
  second.hold();
  TempFolder folder_at_start;
  TempFolder folder_at_end;
  app->output_dir_var().set(folder_at_start.qpath());
  app->txt_entries()->setPlainText(QString::fromStdString("甲学校 " + first.home("127.0.0.1") +
                                                          "\n乙学校 " + second.home("localhost")));

  BoxCloser closer;
  for (QPushButton* button : root.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("开始采集")) button->click();
  }
  ASSERT_TRUE(app->running());
  EXPECT_EQ(status_shown(), QStringLiteral("采集中..."));

  // The first school's rows are on screen while the second site still holds its pages.
  ASSERT_TRUE(wait_until([&] { return table_has_title(first.article_title(1)); }, 60000))
      << app->txt_log()->toPlainText().toStdString();
  EXPECT_TRUE(app->running());
  EXPECT_FALSE(table_has_title(second.article_title(1)));
  const std::size_t first_rows = app->records().size();
  EXPECT_TRUE(app->txt_log()->toPlainText().contains(QStringLiteral("开始采集")));

  // The folder is read when the run writes its file, so this change decides where it goes.
  app->output_dir_var().set(folder_at_end.qpath());
  second.release();

  ASSERT_TRUE(wait_until([&] { return !app->running(); }, 60000))
      << app->txt_log()->toPlainText().toStdString();
  ASSERT_EQ(closer.boxes().size(), 1u) << app->txt_log()->toPlainText().toStdString();
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("完成"));
  EXPECT_EQ(status_shown(), QStringLiteral("完成"));
  EXPECT_TRUE(table_has_title(second.article_title(1)));
  EXPECT_GT(app->records().size(), first_rows);
  EXPECT_EQ(app->tree()->model()->rowCount(), static_cast<int>(app->records().size()));

  const QString expected_start =
      QStringLiteral("采集完成，共 %1 条记录。\n\n文件：").arg(app->records().size());
  ASSERT_TRUE(closer.boxes()[0].text.startsWith(expected_start))
      << closer.boxes()[0].text.toStdString();
  const fs::path written = path_in_text(closer.boxes()[0].text.mid(expected_start.size()));
  EXPECT_TRUE(fs::is_regular_file(written));
  EXPECT_EQ(fs::canonical(written.parent_path()), fs::canonical(folder_at_end.fs_path()));
  EXPECT_TRUE(fs::is_empty(folder_at_start.fs_path()));
}

// "停止采集" during a real run: the fetch in progress ends, the rows so far are written to a file
// like a finished run's, the journal has them, and the window is idle again.
TEST(RealRunStopTest, StopWritesTheRowsSoFarAndTheWindowReturnsToIdle) {
  FixtureSite first("甲校");
  FixtureSite second("乙校");
  second.hold();
  TempFolder output;
  TempFolder data;
  const fs::path journal_file = data.fs_path() / "journal.sqlite3";
  QWidget root;
  SchoolMonitorApp app(&root, start_run_thread, journal_file);
  app.output_dir_var().set(output.qpath());
  app.txt_entries()->setPlainText(QString::fromStdString("甲学校 " + first.home("127.0.0.1") +
                                                         "\n乙学校 " + second.home("localhost")));
  QPushButton* stop = nullptr;
  for (QPushButton* button : root.findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("停止采集")) stop = button;
  }
  ASSERT_NE(stop, nullptr);
  BoxCloser closer;
  app.start_collect();
  ASSERT_TRUE(wait_until([&] { return app.records().size() == 4; }, 60000))
      << app.txt_log()->toPlainText().toStdString();
  ASSERT_TRUE(wait_until([&] { return second.requests() == 1; }, 10000));

  stop->click();
  second.release();
  ASSERT_TRUE(wait_until([&] { return !app.running(); }, 60000))
      << app.txt_log()->toPlainText().toStdString();

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("已停止"));
  const QString expected_start = QStringLiteral("采集已停止，共 4 条记录。\n\n文件：");
  ASSERT_TRUE(closer.boxes()[0].text.startsWith(expected_start))
      << closer.boxes()[0].text.toStdString();
  EXPECT_TRUE(fs::is_regular_file(path_in_text(closer.boxes()[0].text.mid(expected_start.size()))));
  EXPECT_TRUE(app.txt_log()->toPlainText().contains(
      QStringLiteral("采集已停止，已得 4 条记录，照常写出文件。")));
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(second.requests(), 1);
  Journal journal(journal_file);
  EXPECT_EQ(journal.records(1).size(), 4u);
  EXPECT_EQ(journal.find_run(1)->state, JournalRunState::written);
}

}  // namespace
}  // namespace quorvane::testing
