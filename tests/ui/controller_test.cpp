// The controller's handlers and its event pump, driven through the window's buttons.
#include <chrono>

#include <QCheckBox>
#include <QFont>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include "export/output_location.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

const QString BUSY_TEXT = QStringLiteral("当前正在采集，请稍等。");
const QString NO_ENTRY_TEXT = QStringLiteral("请至少输入一个学校名称或官网地址。");

// The folder is checked in the entry and in the channel: both must hold the default before the
// user edits anything.
TEST_F(WindowTest, StartsInTheReadyStateWithDefaults) {
  EXPECT_EQ(status_shown(), QStringLiteral("就绪"));
  EXPECT_FALSE(app->running());
  EXPECT_EQ(spin("spin_days")->text(), QStringLiteral("30"));
  EXPECT_EQ(spin("spin_max_articles")->text(), QStringLiteral("80"));
  EXPECT_EQ(spin("spin_max_pages")->text(), QStringLiteral("12"));
  const QString expected_folder = QString::fromStdString(default_output_dir());
  EXPECT_EQ(folder_entry()->text(), expected_folder);
  EXPECT_EQ(QString::fromStdString(app->channel().current_output_dir()), expected_folder);
}

// Old rows and a log line go on the screen first, and the ASSERTs prove they are there; otherwise
// the zero checks after the start would pass without any clearing.
TEST_F(WindowTest, StartClearsTheScreenAndHandsEntriesAndNumbersToTheRun) {
  deliver_rows(1, 3);
  app->channel().log("旧日志");
  app->poll_queues();
  ASSERT_EQ(table_rows(), 3);
  ASSERT_FALSE(log_shown().isEmpty());

  // The first line has a name and an address, the second only a name; the address must end up in
  // the first entry's manual_sources.
  type_entries(QStringLiteral("测试大学 https://www.test.edu.cn/\n另一所学校"));
  BoxCloser closer;
  press(QStringLiteral("开始采集"));

  EXPECT_TRUE(closer.boxes().empty());
  EXPECT_EQ(table_rows(), 0);
  EXPECT_TRUE(app->records().empty());
  EXPECT_TRUE(log_shown().isEmpty());
  EXPECT_EQ(status_shown(), QStringLiteral("采集中..."));
  EXPECT_TRUE(app->running());
  // An ASSERT, since the next line indexes the first call and a missing one must stop the case
  // here.
  ASSERT_EQ(runs.calls.size(), 1u);
  const FakeRuns::Call& call = runs.calls[0];
  ASSERT_EQ(call.entries.size(), 2u);
  EXPECT_EQ(call.entries[0].school_name, "测试大学");
  EXPECT_EQ(call.entries[0].manual_sources, std::vector<std::string>{"https://www.test.edu.cn/"});
  EXPECT_EQ(call.entries[1].school_name, "另一所学校");
  EXPECT_EQ(call.days, 30);
  EXPECT_EQ(call.max_articles, 80);
  EXPECT_EQ(call.max_pages, 12);
  EXPECT_TRUE(call.script_counts);
  // The run has to report into the very channel the pump reads, so the pointers are compared.
  EXPECT_EQ(runs.channel, &app->channel());
}

TEST_F(WindowTest, TheScriptCountsBoxIsCheckedAndUncheckingItReachesTheRun) {
  auto* box = root.findChild<QCheckBox*>(QStringLiteral("chk_script_counts"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("读取脚本显示的浏览量"));
  EXPECT_EQ(box->parentWidget()->objectName(), QStringLiteral("lf_params"));
  EXPECT_TRUE(box->isChecked());
  // The box is clicked with simulated mouse events, so the window is shown and laid out first.
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  type_entries(QStringLiteral("测试大学 https://www.test.edu.cn/"));
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_FALSE(box->isChecked());
  press(QStringLiteral("开始采集"));
  ASSERT_EQ(runs.calls.size(), 1u);
  EXPECT_FALSE(runs.calls[0].script_counts);

  // Checked again, the next run reads script counts again.
  app->channel().put_event(RunEvent::done("unused.xlsx"));
  // Created before poll_queues(), because handling the done event opens a message box inside that
  // call.
  BoxCloser closer;
  app->poll_queues();
  ASSERT_FALSE(app->running());
  QTest::mouseClick(box, Qt::LeftButton);
  press(QStringLiteral("开始采集"));
  ASSERT_EQ(runs.calls.size(), 2u);
  EXPECT_TRUE(runs.calls[1].script_counts);
}

// Runs twice, first with the default and then unchecked, so both values are seen to reach the run.
// The done event between them is needed: a second start would be refused while the first run is
// active.
TEST_F(WindowTest, TheRobotsBoxIsCheckedAndUncheckingItReachesTheRun) {
  auto* box = root.findChild<QCheckBox*>(QStringLiteral("chk_obey_robots"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("遵守网站 robots.txt"));
  EXPECT_EQ(box->parentWidget()->objectName(), QStringLiteral("lf_params"));
  EXPECT_TRUE(box->isChecked());
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  type_entries(QStringLiteral("测试大学 https://www.test.edu.cn/"));
  press(QStringLiteral("开始采集"));
  ASSERT_EQ(runs.calls.size(), 1u);
  EXPECT_TRUE(runs.calls[0].obey_robots);
  app->channel().put_event(RunEvent::done("unused.xlsx"));
  BoxCloser closer;
  app->poll_queues();
  ASSERT_FALSE(app->running());
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_FALSE(box->isChecked());
  press(QStringLiteral("开始采集"));
  ASSERT_EQ(runs.calls.size(), 2u);
  EXPECT_FALSE(runs.calls[1].obey_robots);
}

// The fake run does not end by itself; it stays active until a test puts a done or error event and
// polls. The second press therefore meets a running run and must change neither rows, log nor
// status.
TEST_F(WindowTest, StartIsRefusedWhileARunIsActive) {
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  deliver_rows(1, 2);
  app->channel().log("运行中");
  app->poll_queues();
  const QString log_before = log_shown();

  BoxCloser closer;
  press(QStringLiteral("开始采集"));

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("提示"));
  EXPECT_EQ(closer.boxes()[0].text, BUSY_TEXT);
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Warning);
  EXPECT_EQ(runs.calls.size(), 1u);
  EXPECT_EQ(table_rows(), 2);
  EXPECT_EQ(log_shown(), log_before);
  EXPECT_EQ(status_shown(), QStringLiteral("采集中..."));
  EXPECT_TRUE(app->running());
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one WindowTest already has.
class NoEntryTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

// This refusal comes before the screen is cleared: the two rows and the log line of the earlier
// round must survive. A bad number, in NotANumberTest, is noticed only after the clearing.
TEST_P(NoEntryTest, InputWithoutEntriesIsRefusedAndNothingChanges) {
  deliver_rows(1, 2);
  app->channel().log("上一轮");
  app->poll_queues();
  const QString log_before = log_shown();
  type_entries(QString::fromUtf8(GetParam()));

  BoxCloser closer;
  press(QStringLiteral("开始采集"));

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("提示"));
  EXPECT_EQ(closer.boxes()[0].text, NO_ENTRY_TEXT);
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_FALSE(app->running());
  EXPECT_EQ(table_rows(), 2);
  EXPECT_EQ(app->records().size(), 2u);
  EXPECT_EQ(log_shown(), log_before);
  EXPECT_EQ(status_shown(), QStringLiteral("就绪"));
}

// An empty field, lines of nothing but white space, and full-width separators between blanks: none
// of them may count as a school.
INSTANTIATE_TEST_SUITE_P(BlankInputs, NoEntryTest, ::testing::Values("", "\n \n\t\n", "  ，；  "));

struct TypedNumber {
  const char* field;
  const char* typed;
  // A pointer to member, so that one test body can check whichever number the case is about.
  long long FakeRuns::Call::*received;
  long long expected;
};

class TypedNumberTest : public WindowTest, public ::testing::WithParamInterface<TypedNumber> {};

TEST_P(TypedNumberTest, TypedValueOutsideTheRangeReachesTheRunUnchanged) {
  const TypedNumber& param = GetParam();
  LooseSpinBox* field = spin(param.field);
  field->setFocus();
  // Selected so that typing replaces the default: a "0" typed behind the "30" of spin_days would
  // give "300".
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(param.typed));
  field->clearFocus();  // leaving the field must not pull the text into the range
  EXPECT_EQ(field->text(), QString::fromLatin1(param.typed));

  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));

  ASSERT_EQ(runs.calls.size(), 1u);
  // Reads the field chosen by the case: for {"spin_days", "1000"} this is calls[0].days, expected
  // to be 1000.
  EXPECT_EQ(runs.calls[0].*param.received, param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, TypedNumberTest,
    ::testing::Values(TypedNumber{"spin_days", "0", &FakeRuns::Call::days, 0},
                      TypedNumber{"spin_days", "1000", &FakeRuns::Call::days, 1000},
                      TypedNumber{"spin_max_articles", "5", &FakeRuns::Call::max_articles, 5},
                      TypedNumber{"spin_max_pages", "250", &FakeRuns::Call::max_pages, 250}));

class NotANumberTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

// The failure shows in two steps. The press clears the screen and starts no run; the next
// poll_queues() opens the error box, sets the status and leaves the window ready for another
// start.
TEST_P(NotANumberTest, LettersInANumberFieldFailTheRunAtOnce) {
  LooseSpinBox* field = spin(GetParam());
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("abc"));
  // Gives the start something to clear, so that the zero rows below mean something.
  deliver_rows(1, 1);
  type_entries(QStringLiteral("测试大学"));

  BoxCloser closer;
  press(QStringLiteral("开始采集"));
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_EQ(table_rows(), 0);           // the start cleared the screen before reading the numbers
  EXPECT_TRUE(closer.boxes().empty());  // the pump shows the failure, not the handler

  app->poll_queues();
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("错误"));
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Critical);
  // Only the typed text is looked for, so the rest of the message may be worded freely.
  EXPECT_TRUE(closer.boxes()[0].text.contains(QStringLiteral("abc")));
  EXPECT_EQ(status_shown(), QStringLiteral("失败"));
  EXPECT_FALSE(app->running());
}

INSTANTIATE_TEST_SUITE_P(EachField, NotANumberTest,
                         ::testing::Values("spin_days", "spin_max_articles", "spin_max_pages"));

TEST_F(WindowTest, DoneShowsTheRowsReceivedAndThePath) {
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  // Put into the channel without polling, so that one poll_queues() call handles three rows and
  // the done event. The count of 3 in the box then shows that the rows were taken in before the
  // end was announced.
  for (int n = 1; n <= 3; ++n) app->channel().put_event(RunEvent::row(sample_record(n)));
  app->channel().put_event(RunEvent::done("/tmp/out/测试大学_内容监测结果_20261215_090503.xlsx"));

  BoxCloser closer;
  app->poll_queues();

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("完成"));
  EXPECT_EQ(closer.boxes()[0].icon, QMessageBox::Information);
  EXPECT_EQ(closer.boxes()[0].text,
            QStringLiteral("采集完成，共 3 条记录。\n\n文件：/tmp/out/测试大学_内容监测结果_"
                           "20261215_090503.xlsx"));
  EXPECT_EQ(status_shown(), QStringLiteral("完成"));
  EXPECT_FALSE(app->running());
  ASSERT_EQ(app->records().size(), 3u);
  EXPECT_EQ(app->records()[2], sample_record(3));
}

TEST_F(WindowTest, RowsAppearInArrivalOrderWithTheirNineCells) {
  deliver_rows(1, 4);
  QAbstractItemModel* model = app->tree()->model();
  ASSERT_EQ(model->rowCount(), 4);
  for (int row = 0; row < 4; ++row) {
    const ArticleRecord expected = sample_record(row + 1);
    // Listed in the table's column order, which the inner loop relies on: row 0, column 5 must
    // show the article_title of sample_record(1).
    const std::string cells[] = {
        expected.school_name,    expected.source_type, expected.source_domain,
        expected.is_main_domain, expected.trust_level, expected.article_title,
        expected.publish_time,   expected.view_count,  expected.status};
    for (int column = 0; column < 9; ++column) {
      EXPECT_EQ(model->index(row, column).data().toString().toStdString(), cells[column])
          << "row " << row << " column " << column;
    }
  }
}

// Articles new since their school's previous run are bold, their status cell says "新"; rows
// seen before, or with nothing to compare, look as always; the cells' texts never change.
TEST_F(WindowTest, ArticlesNewSinceTheSchoolsPreviousRunAreMarked) {
  // One comparison per row: new, seen before, and nothing to compare with. Sample n gets entry n -
  // 1, so only row 0 may be marked.
  const RowComparison comparisons[] = {{true, std::nullopt}, {false, 4}, {}};
  // The sample rows' dates age with the calendar: no school may be marked quiet here.
  app->quiet_days_var().set(QStringLiteral("100000"));
  for (int n = 1; n <= 3; ++n) {
    app->channel().put_event(RunEvent::row(sample_record(n), comparisons[n - 1]));
  }
  app->poll_queues();
  QAbstractItemModel* model = app->tree()->model();
  ASSERT_EQ(model->rowCount(), 3);
  const int status_column = 8;
  for (int row = 0; row < 3; ++row) {
    const bool marked = row == 0;
    for (int column = 0; column < model->columnCount(); ++column) {
      const QVariant font = model->index(row, column).data(Qt::FontRole);
      // Unmarked rows may return no font at all, so validity is checked before the value is read.
      EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), marked) << row << "," << column;
      const QString tip = model->index(row, column).data(Qt::ToolTipRole).toString();
      EXPECT_EQ(tip, marked && column == status_column ? QStringLiteral("新") : QString())
          << row << "," << column;
    }
    // The mark lives in the font and the tooltip; the status text itself must stay what the record
    // says.
    EXPECT_EQ(model->index(row, status_column).data().toString().toStdString(),
              sample_record(row + 1).status);
  }
}

// Clearing empties what is on the screen, not what waits in the channel. Samples 1 and 2 are shown
// and wiped; sample 3 is queued before the clearing and sample 4 after it, so both arrive later
// and the final box counts 2 records.
TEST_F(WindowTest, ClearingDuringARunLeavesTheRunGoingAndCountsOnlyLaterRows) {
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  deliver_rows(1, 2);
  app->channel().log("第一行");
  app->poll_queues();
  app->channel().log("清空前已排队");
  app->channel().put_event(RunEvent::row(sample_record(3)));  // queued before the clearing

  press(QStringLiteral("清空结果"));
  EXPECT_EQ(status_shown(), QStringLiteral("已清空"));
  EXPECT_EQ(table_rows(), 0);
  EXPECT_TRUE(log_shown().isEmpty());
  EXPECT_TRUE(app->running());

  app->channel().put_event(RunEvent::row(sample_record(4)));
  app->channel().put_event(RunEvent::done("/tmp/x.xlsx"));
  BoxCloser closer;
  app->poll_queues();

  // The line still waiting at the clearing appears afterwards; the one already shown does not come
  // back.
  EXPECT_TRUE(log_shown().contains(QStringLiteral("清空前已排队")));
  EXPECT_FALSE(log_shown().contains(QStringLiteral("第一行")));
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].text, QStringLiteral("采集完成，共 2 条记录。\n\n文件：/tmp/x.xlsx"));
  EXPECT_EQ(app->records().size(), 2u);
}

TEST_F(WindowTest, ErrorKeepsTheRowsAndShowsTheTextUnchanged) {
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  app->channel().put_event(RunEvent::row(sample_record(1)));
  // The bar in the text would reveal a message that is split or shortened on its way to the box.
  app->channel().put_event(RunEvent::error("写入文件失败 | 磁盘已满"));

  BoxCloser closer;
  app->poll_queues();

  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("错误"));
  EXPECT_EQ(closer.boxes()[0].text, QStringLiteral("写入文件失败 | 磁盘已满"));
  EXPECT_EQ(status_shown(), QStringLiteral("失败"));
  EXPECT_FALSE(app->running());
  EXPECT_EQ(table_rows(), 1);

  // A new run may start now.
  press(QStringLiteral("开始采集"));
  // The school typed at the beginning is still in the entry field, so the second press needs no
  // new input.
  EXPECT_EQ(runs.calls.size(), 2u);
}

// The unknown event carries a record and a text, so any use of either would show up as a second
// row or a box. The known row behind it proves that the pump goes on after skipping.
TEST_F(WindowTest, UnknownEventKindsAreSkipped) {
  // A kind this window does not know, as a newer run could put.
  app->channel().put_event(RunEvent{static_cast<RunEventKind>(99), sample_record(9), "50%"});
  app->channel().put_event(RunEvent::row(sample_record(1)));
  BoxCloser closer;
  app->poll_queues();
  EXPECT_TRUE(closer.boxes().empty());
  EXPECT_EQ(table_rows(), 1);
  EXPECT_EQ(status_shown(), QStringLiteral("就绪"));
}

TEST_F(WindowTest, WaitingLogLinesAreShownBeforeTheEventsOfTheSameTurn) {
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  app->channel().put_event(RunEvent::done("/tmp/x.xlsx"));
  app->channel().log("写入完成");  // put after the event, still shown first

  QString log_when_box_opened;
  // Called while the box is open, which is in the middle of poll_queues(): it records what the
  // user sees at that moment and adds a line the running turn must not pick up.
  BoxCloser closer([&](const ShownBox&) {
    log_when_box_opened = log_shown();
    app->channel().log("框打开后");  // arrives during the event drain
  });
  app->poll_queues();

  EXPECT_TRUE(log_when_box_opened.endsWith(QStringLiteral("写入完成")));
  // A turn takes the log lines before the events and does not go back to them, so this line waits
  // for the next call.
  EXPECT_FALSE(log_shown().contains(QStringLiteral("框打开后")));
  app->poll_queues();
  EXPECT_TRUE(log_shown().endsWith(QStringLiteral("框打开后")));
}

TEST_F(WindowTest, LogLinesKeepTheirOrderAcrossTurns) {
  app->channel().log("第一");
  app->poll_queues();
  app->channel().log("第二");
  app->channel().log("第三");
  app->poll_queues();
  const QStringList lines = log_shown().split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  // Each line begins with a bracketed prefix. Only its closing bracket and the message are
  // compared, and the opening bracket is checked once below.
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] 第一")));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] 第二")));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("] 第三")));
  EXPECT_TRUE(lines[0].startsWith(u'['));
}

// poll_queues() is not called here, unlike in the cases that drive the pump by hand; only the
// timer can move the queued line and row to the window while wait_until() waits.
TEST_F(WindowTest, ThePumpRunsByItselfOnItsTimer) {
  app->channel().log("定时器");
  app->channel().put_event(RunEvent::row(sample_record(1)));
  EXPECT_TRUE(wait_until([&] { return table_rows() == 1; }, 2000));
  EXPECT_TRUE(log_shown().contains(QStringLiteral("定时器")));
  // And again, so the timer was re-armed after the first call.
  app->channel().put_event(RunEvent::row(sample_record(2)));
  EXPECT_TRUE(wait_until([&] { return table_rows() == 2; }, 2000));
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// Shows that a long backlog is spread over many pump calls without losing order: all waiting log
// lines go first, then the rows, and the done event last. One call is made by hand to see a single
// slice, and the timer does the rest.
TEST_F(WindowTest, AFloodIsShownInSlicesLinesFirstAndFinishesByItself) {
  app->set_pump_budget(std::chrono::milliseconds(0));  // one chunk per call
  type_entries(QStringLiteral("测试大学"));
  press(QStringLiteral("开始采集"));
  // Two full chunks and 500 more, so neither the lines nor the rows fit into one call.
  const int total = 2 * static_cast<int>(PUMP_CHUNK) + 500;
  for (int n = 0; n < total; ++n) {
    app->channel().log("行 " + std::to_string(n));
    app->channel().put_event(RunEvent::row(sample_record(n)));
  }
  app->channel().put_event(RunEvent::done("/tmp/flood.xlsx"));

  app->poll_queues();
  // The log has no line break after its last line, so n lines hold n - 1 breaks; the 1 makes up
  // for that.
  EXPECT_EQ(log_shown().count(u'\n') + 1, static_cast<qsizetype>(PUMP_CHUNK));
  EXPECT_EQ(table_rows(), 0);  // no event while waiting lines are still unshown

  BoxCloser closer;
  // The done event was queued behind the last row, so running() turning false means that every row
  // has been handled. The limit is ten seconds.
  ASSERT_TRUE(wait_until([&] { return !app->running(); }, 10000));
  ASSERT_EQ(closer.boxes().size(), 1u);
  EXPECT_EQ(closer.boxes()[0].text,
            QStringLiteral("采集完成，共 %1 条记录。\n\n文件：/tmp/flood.xlsx").arg(total));
  const QStringList lines = log_shown().split(u'\n');
  ASSERT_EQ(lines.size(), total);
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral("行 %1").arg(total - 1)));
  ASSERT_EQ(app->records().size(), static_cast<std::size_t>(total));
  // Samples count from 0 here, so record n must equal sample_record(n). Checking 0, 997, 1994 and
  // so on keeps the comparisons few, yet a row lost early would shift the later ones and be
  // noticed.
  for (int n = 0; n < total; n += 997) EXPECT_EQ(app->records()[n], sample_record(n)) << n;
}

}  // namespace
}  // namespace quorvane::testing
