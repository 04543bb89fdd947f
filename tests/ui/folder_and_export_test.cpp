// The export button, the folder chooser, "打开目录" and the folder-text copy a run reads.
#include <filesystem>
#include <fstream>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include "engine/platform/utf8_path.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Drives the window's export and folder buttons against real temporary folders, checking both what
// the user is shown and what is left on disk. A test sets the folder through output_dir_var or the
// entry, creates a BoxCloser or DialogHandler for whatever may open, and then presses a button by
// its caption. Run events put on the channel are taken in by poll_queues, so they have to be
// polled before an export can count on them. files_in lists a folder's direct entries, which is
// how a test tells whether a press wrote something.
std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

TEST_F(WindowTest, ExportWithAnEmptyTableOnlyWarns) {
  TempFolder folder;
  app->output_dir_var().set(folder.qpath());
  BoxCloser closer;
  press(QStringLiteral("导出当前结果"));
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("提示"));
  EXPECT_EQ(closer.boxes()[0].text, QStringLiteral("当前没有结果可导出。"));
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(files_in(folder.fs_path()).empty());
}

TEST_F(WindowTest, ExportAfterARunWritesAFurtherFileAndShowsItsPath) {
  TempFolder folder;
  app->output_dir_var().set(folder.qpath());
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  app->channel().put_event(RunEvent::row(sample_record(1)));
  app->channel().put_event(RunEvent::row(sample_record(2)));
  // The run's own file, as a run would have left it.
  const fs::path run_file = folder.fs_path() / "run_file.xlsx";
  // The unnamed stream closes at the end of this statement, so the file is complete on disk before
  // the done event names it.
  std::ofstream(run_file) << "run";
  app->channel().put_event(RunEvent::done(path_to_utf8(run_file)));
  {
    // The inner scope ends this closer before the export's own is made, so the run's finishing box
    // is not counted among the export's boxes.
    BoxCloser done_closer;
    app->poll_queues();
    ASSERT_EQ(done_closer.boxes().size(), 1u);
  }

  BoxCloser closer;
  press(QStringLiteral("导出当前结果"));

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("导出完成"));
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Information);
  const fs::path written = path_in_text(closer.boxes()[0].text);
  EXPECT_TRUE(fs::is_regular_file(written));
  EXPECT_EQ(written.parent_path(), folder.fs_path());
  // Two entries are run_file.xlsx and the export. An export that replaced the run's file would
  // leave one.
  EXPECT_EQ(files_in(folder.fs_path()).size(), 2u);
  EXPECT_GT(fs::file_size(written), 0u);
  // Exporting reads the rows without using them up.
  EXPECT_EQ(app->records().size(), 2u);
}

TEST_F(WindowTest, ExportFailureShowsTheWritersMessageAndChangesNothing) {
  TempFolder folder;
  // A regular file stands where a parent folder is needed, so a_file/sub cannot be created
  // whatever rights the test runs with.
  const fs::path blocker = folder.fs_path() / "a_file";
  std::ofstream(blocker) << "not a folder";
  app->output_dir_var().set(text_of_path(blocker / "sub"));
  deliver_rows(1, 2);

  BoxCloser closer;
  press(QStringLiteral("导出当前结果"));

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("导出失败"));
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Critical);
  EXPECT_FALSE(closer.boxes()[0].text.isEmpty());
  EXPECT_EQ(table_rows(), 2);
  EXPECT_EQ(status_shown(), QStringLiteral("就绪"));
}

TEST_F(WindowTest, EveryChangeOfTheFolderEntryReachesTheRunsCopy) {
  QLineEdit* entry = folder_entry();
  entry->setFocus();
  // With the old text selected, the first key replaces it instead of adding to it.
  entry->selectAll();
  QTest::keyClicks(entry, QStringLiteral("/tmp/typed"));
  // No poll_queues comes between the keys and this check, so the run's copy has to change together
  // with the entry.
  EXPECT_EQ(app->channel().current_output_dir(), "/tmp/typed");
  QTest::keyClick(entry, Qt::Key_Backspace);
  EXPECT_EQ(app->channel().current_output_dir(), "/tmp/type");
  // Pasting, and text that is only spaces, are kept as they are.
  entry->selectAll();
  entry->insert(QStringLiteral("  /tmp/粘贴 "));
  EXPECT_EQ(app->channel().current_output_dir(), "  /tmp/粘贴 ");
  EXPECT_EQ(app->output_dir_var().get(), QStringLiteral("  /tmp/粘贴 "));
}

TEST_F(WindowTest, CancellingTheChooserChangesNothing) {
  TempFolder folder;
  app->output_dir_var().set(folder.qpath());
  QString start_folder;
  DialogHandler cancel([&](QWidget* dialog) {
    // If another kind of dialog opened, start_folder would stay empty and the comparison after the
    // press would fail.
    if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
      start_folder = chooser->directory().absolutePath();
    }
    qobject_cast<QDialog*>(dialog)->reject();
  });
  press(QStringLiteral("选择目录"));
  EXPECT_TRUE(cancel.handled());
  EXPECT_EQ(start_folder, QDir(folder.qpath()).absolutePath());
  EXPECT_EQ(app->output_dir_var().get(), folder.qpath());
  EXPECT_EQ(folder_entry()->text(), folder.qpath());
  EXPECT_EQ(QString::fromStdString(app->channel().current_output_dir()), folder.qpath());
}

TEST_F(WindowTest, ChoosingAFolderSetsTheEntryAndTheRunsCopy) {
  TempFolder start;
  TempFolder target;
  app->output_dir_var().set(QString());
  QString start_folder;
  DialogHandler choose([&](QWidget* dialog) {
    auto* chooser = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(chooser, nullptr);
    start_folder = chooser->directory().absolutePath();
    chooser->setDirectory(target.qpath());
    static_cast<QDialog*>(chooser)->accept();  // QFileDialog::accept is protected
  });
  press(QStringLiteral("选择目录"));
  ASSERT_TRUE(choose.handled());
  EXPECT_EQ(start_folder, QDir::current().absolutePath());  // blank text starts at the cwd
  // Both sides pass through QDir, so a trailing slash or another spelling of the same absolute
  // path makes no difference.
  EXPECT_EQ(QDir(app->output_dir_var().get()).absolutePath(), QDir(target.qpath()).absolutePath());
  EXPECT_EQ(folder_entry()->text(), app->output_dir_var().get());
  EXPECT_EQ(QString::fromStdString(app->channel().current_output_dir()),
            app->output_dir_var().get());
}

TEST_F(WindowTest, OpenFolderWithBlankTextDoesNothing) {
  OpenedUrls opened;
  TempFolder folder;
  const QString before = QDir::currentPath();
  app->output_dir_var().set(QStringLiteral("   "));
  // Blank text used as a relative path would create something in the working directory, so that is
  // moved to an empty folder where it would show.
  QDir::setCurrent(folder.qpath());
  press(QStringLiteral("打开目录"));
  // The working directory belongs to the whole process, so it is put back before the checks.
  QDir::setCurrent(before);
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_TRUE(files_in(folder.fs_path()).empty());
}

TEST_F(WindowTest, OpenFolderCreatesAMissingFolderThenOpensIt) {
  OpenedUrls opened;
  TempFolder folder;
  // Two levels are missing, so the parent has to be created as well.
  const fs::path missing = folder.fs_path() / "新建" / "输出";
  // The spaces around the path must be gone by the time the folder is made, although the entry's
  // text and the run's copy keep them.
  app->output_dir_var().set(QStringLiteral("  %1 ").arg(text_of_path(missing)));
  press(QStringLiteral("打开目录"));
  EXPECT_TRUE(fs::is_directory(missing));
  ASSERT_EQ(opened.urls.size(), 1u);
  EXPECT_EQ(path_in_text(opened.urls[0].toLocalFile()), missing);
}

TEST_F(WindowTest, OpenFolderThatCannotBeMadeOpensNothingAndShowsNoBox) {
  OpenedUrls opened;
  TempFolder folder;
  const fs::path blocker = folder.fs_path() / "a_file";
  std::ofstream(blocker) << "x";
  app->output_dir_var().set(text_of_path(blocker / "sub"));
  BoxCloser closer;
  press(QStringLiteral("打开目录"));
  // Polling first lets a log line still waiting in the channel reach the log before it is read.
  app->poll_queues();
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_TRUE(closer.boxes().empty());
  EXPECT_TRUE(log_shown().contains(QStringLiteral("打开目录失败")));
}

}  // namespace
}  // namespace quorvane::testing
