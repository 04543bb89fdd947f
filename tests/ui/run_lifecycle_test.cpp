// A run's life in the window beyond its start: the stop button, the progress panel, closing
// during a run, and the offer at start-up of a run the journal holds but no file does.
#include <gmock/gmock.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include "engine/platform/app_data_folder.h"
#include "fixture_site.h"
#include "journal/journal.h"
#include "test_files.h"
#include "ui/progress_panel.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Plays the run's side of the conversation with the window: a start is recorded in runs.calls, and
// the test itself puts notices, rows and the done event on the channel. The window takes these in
// at poll_queues, so a check of the panel, the log or the status follows a poll. Tests of the stop
// button, the panel and closing share the helpers of this fixture. The tests of the start-up offer
// use a second fixture, which must write an unfinished run into a journal file before the window
// is created on it. The last test compares two ways of finding the application data folder.
class RunLifecycleTest : public WindowTest {
 protected:
  QPushButton* stop_button() { return button(QStringLiteral("停止采集")); }
  void start_fake_run() {
    type_entries(QStringLiteral("甲学校 https://a.edu.cn/\n乙学校"));
    press(QStringLiteral("开始采集"));
    // Exactly one recorded call is expected, so this helper fits the first start of a test; a
    // second start has to press the button itself.
    ASSERT_EQ(runs.calls.size(), 1u);
  }
  // A run of two schools whose first source, 甲学校's site, is being crawled.
  QueuedRunChannel& crawl_first_source() {
    start_fake_run();
    QueuedRunChannel& channel = app->channel();
    const SourceDefinition source{"官网", "甲学校", "https://a.edu.cn/", {"a.edu.cn"}};
    // Notices follow the order of a run: the run with its two schools, the first school, the
    // sources settled for it, then the source being crawled. The pair {1, 1} ties later notices to
    // that first source of the first school.
    channel.notify(RunStarted{2, {}});
    channel.notify(EntryStarted{1, 2, "甲学校"});
    channel.notify(EntrySettled{1, {source}});
    channel.notify(SourceLocked{source, {1, 1}});
    return channel;
  }
};

TEST_F(RunLifecycleTest, StopIsOnlyOfferedDuringARunAndEndsItWithItsFileWritten) {
  EXPECT_FALSE(stop_button()->isEnabled());
  EXPECT_FALSE(app->progress_panel()->isVisibleTo(&root));
  start_fake_run();
  EXPECT_TRUE(stop_button()->isEnabled());
  EXPECT_TRUE(app->progress_panel()->isVisibleTo(&root));
  // The stop token must be untouched at the start, or the check after the press would prove
  // nothing.
  EXPECT_FALSE(runs.calls[0].stop.stop_requested());

  press(QStringLiteral("停止采集"));

  // The request reaches the run during the press itself, with no poll in between.
  EXPECT_TRUE(runs.calls[0].stop.stop_requested());
  EXPECT_FALSE(stop_button()->isEnabled());
  EXPECT_EQ(status_shown(), QStringLiteral("正在停止..."));
  EXPECT_TRUE(app->running());  // until the run's file is written

  BoxCloser closer;
  // Rows that arrive after the stop was asked for still count, hence the 2 in the closing text.
  deliver_rows(1, 2);
  // The second argument marks the run as stopped, which turns both the status and the box's title
  // into "已停止".
  app->channel().put_event(RunEvent::done("/out/a.xlsx", true));
  app->poll_queues();
  EXPECT_FALSE(app->running());
  EXPECT_EQ(status_shown(), QStringLiteral("已停止"));
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("已停止"));
  EXPECT_EQ(closer.boxes()[0].text,
            QStringLiteral("采集已停止，共 2 条记录。\n\n文件：/out/a.xlsx"));
  EXPECT_FALSE(stop_button()->isEnabled());
  EXPECT_FALSE(app->progress_panel()->isVisibleTo(&root));
}

TEST_F(RunLifecycleTest, TheProgressPanelShowsSchoolSourceCountsAndTheBarFromNotices) {
  QueuedRunChannel& channel = crawl_first_source();
  channel.notify(PageScanned{"https://a.edu.cn/", {1, 1}});
  channel.notify(PageFailed{"https://a.edu.cn/x/", "HTTP 404", {1, 1}});
  channel.notify(ArticleRead{"https://a.edu.cn/1.htm", {1, 1}});
  app->poll_queues();

  ProgressPanel* panel = app->progress_panel();
  EXPECT_EQ(panel->school_text(), QStringLiteral("学校 1 / 2：甲学校"));
  EXPECT_EQ(panel->source_text(), QStringLiteral("入口：官网 甲学校"));
  // A page that could not be fetched is not one read, as in the source's closing line.
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 1 · 文章 1 · 跳过旧条目 0 · 非文章页 0 · 已得 0 条"));
  // Leaving out the last digit allows the test to take some seconds: "用时 00:07" would match as
  // well.
  EXPECT_TRUE(panel->elapsed_text().startsWith(QStringLiteral("用时 00:0")));
  // The bar counts schools that are over. The first is still being crawled, so it stands at 0 of
  // 2.
  EXPECT_EQ(panel->bar_value(), 0);
  EXPECT_EQ(panel->bar_maximum(), 2);

  channel.notify(SourceFinished{"官网", 1, {1, 1}});
  channel.notify(RowMade{sample_record(1), {1, 1}, 0});
  channel.notify(EntryStarted{2, 2, "乙学校"});
  app->poll_queues();
  EXPECT_EQ(panel->school_text(), QStringLiteral("学校 2 / 2：乙学校"));
  EXPECT_EQ(panel->source_text(), QString());
  // Pages and articles belong to the source in hand and start again at zero, while the count of
  // records runs through the whole run and keeps its 1.
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 0 · 文章 0 · 跳过旧条目 0 · 非文章页 0 · 已得 1 条"));
  EXPECT_EQ(panel->bar_value(), 1);
}

// The default crawl tells, besides pages and articles, the list entries it left unopened as older
// than the cut-off and the opened pages that were no article; the panel shows both.
TEST_F(RunLifecycleTest, TheProgressPanelShowsOldEntriesSkippedAndSitePagesLeftOut) {
  QueuedRunChannel& channel = crawl_first_source();
  channel.notify(PageScanned{"https://a.edu.cn/", {1, 1}});
  channel.notify(PageScanned{"https://a.edu.cn/xwzx/", {1, 1}});
  channel.notify(EntriesSkipped{5, {1, 1}});
  channel.notify(PageScanned{"https://a.edu.cn/tzgg/", {1, 1}});
  channel.notify(EntriesSkipped{2, {1, 1}});
  channel.notify(ArticleRead{"https://a.edu.cn/xwzx/1.htm", {1, 1}});
  channel.notify(ArticleRead{"https://a.edu.cn/xxgk.htm", {1, 1}});
  channel.notify(NotAnArticle{"https://a.edu.cn/xxgk.htm", "介绍页", {1, 1}});
  // An article that failed counts as opened, unlike a list page that failed. With the two read
  // above this makes three articles, and the page that was no article is one of those three.
  channel.notify(ArticleFailed{"https://a.edu.cn/xwzx/2.htm", "HTTP 500", {1, 1}});
  app->poll_queues();

  ProgressPanel* panel = app->progress_panel();
  EXPECT_EQ(panel->source_text(), QStringLiteral("入口：官网 甲学校"));
  // Three pages were scanned, and the two skip notices add up: 5 + 2 = 7.
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 3 · 文章 3 · 跳过旧条目 7 · 非文章页 1 · 已得 0 条"));

  // Over, with the figures of its closing line: the panel moves on to the next school.
  channel.notify(SourceFinished{"官网", 1, {1, 1}, CrawlFigures{3, 3, 7, 1}});
  channel.notify(RowMade{sample_record(1), {1, 1}, 0});
  channel.notify(EntryStarted{2, 2, "乙学校"});
  app->poll_queues();
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 0 · 文章 0 · 跳过旧条目 0 · 非文章页 0 · 已得 1 条"));
  // The closing line repeats the four figures carried by the SourceFinished notice, here 3, 3, 7
  // and 1.
  EXPECT_THAT(log_shown().toStdString(),
              ::testing::HasSubstr("完成入口：官网 | 命中 1 条 | 读栏目页 3 页 | 打开文章 3 篇 | "
                                   "早于截止日期未打开 7 条 | 非文章页 1 页"));
}

// Sites crawled at once report their live figures; the panel names every source in flight and
// sums their figures.
TEST_F(RunLifecycleTest, TheProgressPanelSumsTheFiguresOfSourcesCrawledAtOnce) {
  start_fake_run();
  QueuedRunChannel& channel = app->channel();
  const SourceDefinition first{"官网", "甲学校", "https://a.edu.cn/", {"a.edu.cn"}};
  const SourceDefinition second{"官网", "乙学校", "https://b.edu.cn/", {"b.edu.cn"}};
  channel.notify(RunStarted{2, {}});
  // The four numbers after the pair are pages, articles, old entries skipped and pages that were
  // no article. They are totals so far for that source, so a newer notice replaces the older one
  // and is not added to it.
  channel.notify(SourceProgress{1, 2, "甲学校", first, {1, 1}, 4, 9, 12, 2, false});
  channel.notify(SourceProgress{2, 2, "乙学校", second, {2, 1}, 3, 6, 5, 1, false});
  app->poll_queues();

  ProgressPanel* panel = app->progress_panel();
  EXPECT_EQ(panel->school_text(), QStringLiteral("学校 2 / 2：乙学校"));
  EXPECT_EQ(panel->source_text(), QStringLiteral("入口：官网 甲学校、官网 乙学校"));
  // Sums over both sources: 4 + 3 = 7, 9 + 6 = 15, 12 + 5 = 17 and 2 + 1 = 3.
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 7 · 文章 15 · 跳过旧条目 17 · 非文章页 3 · 已得 0 条"));

  // The closing true says this source is over. Its name and its figures both leave the panel, so
  // what remains are the first source's own 4, 9, 12 and 2.
  channel.notify(SourceProgress{2, 2, "乙学校", second, {2, 1}, 3, 7, 5, 2, true});
  app->poll_queues();
  EXPECT_EQ(panel->source_text(), QStringLiteral("入口：官网 甲学校"));
  EXPECT_EQ(panel->counts_text(),
            QStringLiteral("栏目页 4 · 文章 9 · 跳过旧条目 12 · 非文章页 2 · 已得 0 条"));
}

// With several long-named sources in flight and large figures, the panel still fits the window's
// width: the figures and the time stay whole, the sources' names give way.
TEST_F(RunLifecycleTest, TheProgressPanelFitsTheWindowWithManySourcesAndLargeFigures) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: under Wine the offscreen platform's fallback font is much wider";
#endif
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  start_fake_run();
  QueuedRunChannel& channel = app->channel();
  channel.notify(RunStarted{120, {}});
  // Six sources in flight, schools 101 to 106 of 120. Their figures are summed, for example 6 ×
  // 9999 = 59994 skipped entries.
  for (std::size_t i = 1; i <= 6; ++i) {
    const std::string name = "第" + std::to_string(i) + "师范大学附属实验中学";
    const SourceDefinition source{"官网", name, "https://x" + std::to_string(i) + ".edu.cn/", {}};
    channel.notify(
        SourceProgress{100 + i, 120, name, source, {100 + i, 1}, 100, 500, 9999, 999, false});
  }
  channel.notify(RowMade{sample_record(1), {101, 1}, 0});
  app->poll_queues();
  // Lets the layout take in the new texts before widths are measured.
  QCoreApplication::processEvents();

  // Contents whose minimum width did not fit would have pushed the window wider than this.
  EXPECT_EQ(root.width(), 1320);
  ProgressPanel* panel = app->progress_panel();
  EXPECT_EQ(
      panel->counts_text(),
      QStringLiteral("栏目页 600 · 文章 3000 · 跳过旧条目 59994 · 非文章页 5994 · 已得 1 条"));
  for (const char* name : {"progress_counts", "progress_elapsed"}) {
    auto* shown = panel->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(shown, nullptr) << name;
    // The full size hint is demanded here, so figures and time are not cut. The widgets in the
    // next loop need no more than their minimum.
    EXPECT_GE(shown->width(), shown->sizeHint().width()) << name;
  }
  for (const char* name : {"progress_bar", "progress_school", "progress_source"}) {
    auto* shown = panel->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(shown, nullptr) << name;
    EXPECT_GE(shown->width(), shown->minimumSizeHint().width()) << name;
  }
  // The names that gave way stay whole in their tooltips.
  auto* source = panel->findChild<QLabel*>(QStringLiteral("progress_source"));
  // Shows that the names really were too long for the space; otherwise the test would not exercise
  // the case it is about.
  EXPECT_LT(source->width(), source->sizeHint().width());
  EXPECT_EQ(source->toolTip(), panel->source_text());
  // The panel's corner is mapped into the window's coordinates, as its own x says nothing about
  // where it ends in the window.
  EXPECT_LE(panel->mapTo(&root, panel->rect().bottomRight()).x(), root.width());
}

// The three answers to closing during a run; with no run the window closes without a question.
TEST_F(RunLifecycleTest, ClosingDuringARunAsksAndDoesWhatWasChosen) {
  int asked = 0;
  CloseChoice choice = CloseChoice::keep_running;
  // The question captures choice by reference, so assigning to it later changes the next answer
  // without setting a new question.
  app->set_close_question([&] {
    ++asked;
    return choice;
  });
  root.show();
  start_fake_run();

  EXPECT_FALSE(root.close());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(root.isVisible());
  EXPECT_FALSE(runs.calls[0].stop.stop_requested());

  choice = CloseChoice::stop_and_save;
  // The close is refused once more, but it is remembered: the window goes away by itself when the
  // done event is polled.
  EXPECT_FALSE(root.close());
  EXPECT_TRUE(runs.calls[0].stop.stop_requested());
  EXPECT_TRUE(root.isVisible());  // until the file is written
  BoxCloser closer;
  app->channel().put_event(RunEvent::done("/out/a.xlsx", true));
  app->poll_queues();
  EXPECT_FALSE(root.isVisible());
  // Nobody is left to read a finishing box once the window closes, so none may appear.
  EXPECT_TRUE(closer.boxes().empty());
  // Still two: the delayed close after the file was written did not ask again.
  EXPECT_EQ(asked, 2);

  root.show();
  type_entries(QStringLiteral("丙学校"));
  press(QStringLiteral("开始采集"));
  choice = CloseChoice::discard_and_quit;
  // Discarding closes at once, although no done event has arrived for this run.
  EXPECT_TRUE(root.close());
  EXPECT_EQ(asked, 3);
}

TEST_F(RunLifecycleTest, WithoutARunTheWindowClosesWithoutAQuestion) {
  // Being asked at all fails the test, whatever the answer.
  app->set_close_question([] {
    ADD_FAILURE() << "asked";
    return CloseChoice::keep_running;
  });
  root.show();
  EXPECT_TRUE(root.close());
}

// Holds a journal with one run that was begun and never finished: two schools, of which the first
// is settled and has one record. The journal object is local to the constructor, so it is closed
// again before a test opens the file through the window.
class UnfinishedRunTest : public ::testing::Test {
 protected:
  UnfinishedRunTest() {
    Journal journal(journal_file);
    // A run that was told not to read script-shown counts nor to obey robots.txt: resumed, it
    // still reads none and still ignores it.
    RunSettings settings{9, 20, 3, false};
    settings.script_counts = false;
    settings.obey_robots = false;
    // No later call marks the run as written, and that is what leaves it to be offered.
    run_id = journal.begin_run(entries, settings, "", {});
    journal.settle_entry(run_id, 1, {{"官网", "甲学校", "https://a.edu.cn/", {"a.edu.cn"}}});
    journal.add_record(run_id, {1, 1}, 0, sample_record(1), true);
  }
  // Kept apart from the constructor so that a test can change the journal file before the window
  // opens it. The output folder "out" does not exist yet at this point.
  void make_app() {
    app = std::make_unique<SchoolMonitorApp>(&root, runs.starter(), journal_file);
    app->output_dir_var().set(text_of_path(folder / "out"));
  }

  ScratchFolder folder;
  // Built from folder, so it has to stay declared after it; members are initialised in the order
  // of their declaration.
  fs::path journal_file = folder / "journal.sqlite3";
  std::vector<InputEntry> entries = {{"甲学校", {"https://a.edu.cn/"}}, {"乙学校", {}}};
  long long run_id = 0;
  QWidget root;
  FakeRuns runs;
  // Declared last and so destroyed first, while the root widget, the recorded runs and the folder
  // still exist.
  std::unique_ptr<SchoolMonitorApp> app;
};

TEST_F(UnfinishedRunTest, ResumingStartsTheJournalRunWithItsEntriesAndNumbers) {
  make_app();
  // Stays empty unless the question is asked, which the check after the offer relies on.
  std::optional<JournalRun> offered;
  app->set_unfinished_question([&](const JournalRun& run) {
    offered = run;
    return UnfinishedChoice::resume;
  });

  app->offer_unfinished_run();

  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->id, run_id);
  EXPECT_EQ(offered->record_count, 1u);
  ASSERT_EQ(runs.calls.size(), 1u);
  // The id tells the starter to go on with the run in the journal instead of beginning a new one.
  EXPECT_EQ(runs.calls[0].resume_run, run_id);
  EXPECT_EQ(runs.calls[0].journal_file, journal_file);
  EXPECT_EQ(runs.calls[0].entries.size(), 2u);
  // Days and pages come from the journal's settings {9, 20, 3, false}, not from what the window's
  // fields held before.
  EXPECT_EQ(runs.calls[0].days, 9);
  EXPECT_EQ(runs.calls[0].max_pages, 3);
  EXPECT_FALSE(runs.calls[0].script_counts);
  EXPECT_FALSE(app->script_counts_box()->isChecked());
  EXPECT_FALSE(runs.calls[0].obey_robots);
  EXPECT_FALSE(app->robots_box()->isChecked());
  EXPECT_TRUE(app->running());
  // The input is rebuilt from the journal's entries, one line for each: name and address for the
  // first, the bare name for the second.
  EXPECT_EQ(app->txt_entries()->toPlainText(), QStringLiteral("甲学校 https://a.edu.cn/\n乙学校"));
  EXPECT_EQ(app->days_var().get(), QStringLiteral("9"));
}

TEST_F(UnfinishedRunTest, ExportingWritesTheJournalRecordsAndTheRunIsNotOfferedAgain) {
  make_app();
  app->set_unfinished_question([](const JournalRun&) { return UnfinishedChoice::export_records; });
  BoxCloser closer;

  app->offer_unfinished_run();

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("导出完成"));
  EXPECT_TRUE(fs::is_regular_file(path_in_text(closer.boxes()[0].text)));
  EXPECT_TRUE(runs.calls.empty());
  // Counts the questions of a second offer. Exporting has settled the run in the journal, so the
  // count must stay at zero.
  int asked = 0;
  app->set_unfinished_question([&](const JournalRun&) {
    ++asked;
    return UnfinishedChoice::later;
  });
  app->offer_unfinished_run();
  EXPECT_EQ(asked, 0);
}

TEST_F(UnfinishedRunTest, LaterKeepsTheOfferAndANewRunKeepsItsJournal) {
  make_app();
  int asked = 0;
  app->set_unfinished_question([&](const JournalRun&) {
    ++asked;
    return UnfinishedChoice::later;
  });
  app->offer_unfinished_run();
  app->offer_unfinished_run();
  // Answering "later" changes nothing in the journal, so the same run is offered a second time.
  EXPECT_EQ(asked, 2);
  app->txt_entries()->setPlainText(QStringLiteral("丙学校"));
  app->start_collect();
  ASSERT_EQ(runs.calls.size(), 1u);
  EXPECT_EQ(runs.calls[0].journal_file, journal_file);
  // A new run shares the journal file but carries no id to resume, so the unfinished run is not
  // mixed up with it.
  EXPECT_FALSE(runs.calls[0].resume_run);
}

TEST_F(UnfinishedRunTest, AJournalThatCannotBeUsedIsSaidOnceAndRunsGoWithoutIt) {
  // The constructor left a valid journal here. It goes together with SQLite's side files, so
  // nothing of the old database lies next to the new content. Removing a file that does not exist
  // is no error for fs::remove.
  fs::remove(journal_file);
  // += appends to the name without a separator, and it works on a temporary copy, so journal_file
  // keeps its value.
  fs::remove(fs::path(journal_file) += "-wal");
  fs::remove(fs::path(journal_file) += "-shm");
  std::ofstream(journal_file) << "something else";
  make_app();
  BoxCloser closer;

  app->offer_unfinished_run();

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("采集日志不可用"));
  EXPECT_TRUE(closer.boxes()[0].text.contains(QStringLiteral("不是本程序的采集日志数据库")));
  // The empty path is how the window goes on without a journal.
  EXPECT_TRUE(app->journal_file().empty());
  // A file that is not a journal belongs to someone else and must be left exactly as it was.
  EXPECT_EQ(read_file(journal_file), "something else");
}

// The command finds the window's journal without the toolkit: both name the same folder.
TEST(AppDataFolder, IsTheToolkitsApplicationDataLocation) {
  // Qt builds the location from these two names, which are shared by the whole process. They are
  // kept here and put back before the check, so other tests see no change.
  const QString organization = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
  const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QCoreApplication::setOrganizationName(organization);
  QCoreApplication::setApplicationName(application);
  EXPECT_EQ(app_data_folder("Quorvane", "quorvane"), path_in_text(qt));
}

}  // namespace
}  // namespace quorvane::testing
