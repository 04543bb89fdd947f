// The window's controls: texts, colours, the table's columns, ranges and how space is shared.
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "engine/core/settings.h"
#include "ui/record_table_model.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

#ifdef _WIN32
// Why tests of pixel widths, which hold for the platform's own fonts, skip under Wine.
constexpr const char* kWineOffscreenFonts =
    "Linux only: under Wine, Qt's offscreen platform draws with a fallback font (not the Windows "
    "dialog font, even when asked for it) whose Chinese text is much wider, so the parameter row "
    "alone needs about 1574 px and the window can neither open at 1320 px nor narrow; "
    "docs/window-windows.png shows the layout on the windows platform";
#endif

// The title is held against both a literal and APP_TITLE, so changing the version in one place
// alone fails here.
TEST_F(WindowTest, WindowTitleAndSize) {
  EXPECT_EQ(root.windowTitle(), QStringLiteral("Quorvane v1.2.1"));
  EXPECT_EQ(root.windowTitle().toStdString(), APP_TITLE);
  EXPECT_EQ(root.size(), QSize(1320, 820));
}

TEST_F(WindowTest, FrameCaptions) {
  const std::pair<const char*, QString> frames[] = {{"lf_input", QStringLiteral("学校采集入口")},
                                                    {"lf_params", QStringLiteral("采集参数")},
                                                    {"lf_log", QStringLiteral("日志")}};
  for (const auto& [name, caption] : frames) {
    // findChild filters by type as well as by name, so a frame that is no longer a QGroupBox is
    // reported as missing.
    auto* frame = root.findChild<QGroupBox*>(QLatin1String(name));
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(frame->title(), caption) << name;
  }
  // The action row does exist under this name, but as another kind of widget, so a search for a
  // QGroupBox finds nothing.
  EXPECT_EQ(root.findChild<QGroupBox*>(QStringLiteral("lf_action")), nullptr);  // no caption
}

TEST_F(WindowTest, LabelsHintAndNote) {
  QStringList texts;
  for (QLabel* label : root.findChildren<QLabel*>()) texts << label->text();
  for (const char* expected : {"学校名称 / 官网地址（支持多行批量）", "近多少天", "每站最多文章",
                               "最多扫描栏目页", "输出目录"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
  }

  auto* hint = root.findChild<QLabel*>(QStringLiteral("hint"));
  const QStringList hint_lines = hint->text().split(u'\n');
  ASSERT_EQ(hint_lines.size(), 2);
  EXPECT_EQ(hint_lines[0], QStringLiteral("说明：每行可输入一种组合：学校名；网址；学校名+网址。"
                                          "可用空格、英文逗号、中文逗号、分号分隔。"));
  ASSERT_TRUE(hint_lines[1].startsWith(QStringLiteral("例如：")));
  // mid(3) drops the three characters of "例如：". What remains is split at "或" with three spaces on
  // both sides, so the single space inside the first example does not split it.
  const QStringList examples = hint_lines[1].mid(3).split(QStringLiteral("   或   "));
  ASSERT_EQ(examples.size(), 3);
  const QStringList name_and_address = examples[0].split(u' ');
  ASSERT_EQ(name_and_address.size(), 2);
  // The first example must be the other two joined: its address is the second example and its name
  // the third.
  EXPECT_EQ(name_and_address[1], examples[1]);
  EXPECT_EQ(name_and_address[0], examples[2]);
  EXPECT_TRUE(examples[1].startsWith(QStringLiteral("https://www.")));
  EXPECT_TRUE(examples[1].endsWith(QStringLiteral(".edu.cn/")));
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(QStringLiteral("#555555")));

  auto* note = root.findChild<QLabel*>(QStringLiteral("note"));
  EXPECT_EQ(note->text(),
            QStringLiteral("结果说明：本工具优先抓学校官网公开文章；若一行仅填学校名，"
                           "将自动尝试识别官网；若一行填了网址，则优先按该网址所属域名采集。"));
  EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(QStringLiteral("#666666")));
}

TEST_F(WindowTest, ButtonsInTheirRows) {
  const std::pair<const char*, const char*> placed[] = {
      {"选择目录", "lf_params"},    {"打开目录", "lf_params"},     {"开始采集", "lf_action"},
      {"停止采集", "lf_action"},    {"导出当前结果", "lf_action"}, {"清空结果", "lf_action"},
      {"加入共享批次", "lf_action"}};
  for (const auto& [text, frame] : placed) {
    QPushButton* found = button(QString::fromUtf8(text));
    ASSERT_NE(found, nullptr) << text;
    // The direct parent is compared, so a button moved into a nested container fails even if it
    // still appears in the same row.
    EXPECT_EQ(found->parentWidget()->objectName(), QLatin1String(frame)) << text;
  }
  // Two buttons in lf_params and five in lf_action make seven. The total catches an added button
  // that the list above does not name.
  EXPECT_EQ(root.findChildren<QPushButton*>().size(), 7);
}

// The shared journal's field sits with the other parameters; with it empty there is nothing to
// join.
TEST_F(WindowTest, SharedDatabaseFieldWithTheParametersAndNothingToJoinWithoutIt) {
  auto* field = root.findChild<QLineEdit*>(QStringLiteral("shared_database_entry"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->parentWidget()->objectName(), QStringLiteral("lf_params"));
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_TRUE(field->placeholderText().startsWith(QStringLiteral("postgresql://")));
  EXPECT_FALSE(button(QStringLiteral("加入共享批次"))->isEnabled());
  // An empty field must not set off a check of the shared database.
  EXPECT_FALSE(app->shared_check_pending());
}

TEST_F(WindowTest, TableColumnsIdsHeadingsWidthsAndLeftAlignedCells) {
  const QStringList ids = {"school", "source_type", "source_domain", "is_main", "trust",
                           "title",  "date",        "views",         "status"};
  const QStringList headings = {"学校",     "来源类型", "来源域名", "主域", "可信度",
                                "文章标题", "发布时间", "浏览量",   "状态"};
  // These add up to 1280 pixels, the content width that the narrow-window test expects to be
  // reachable by scrolling.
  const int widths[] = {120, 90, 180, 60, 70, 420, 90, 70, 180};
  EXPECT_EQ(RecordTableModel::column_ids(), ids);

  QTableView* tree = app->tree();
  EXPECT_EQ(tree->objectName(), QStringLiteral("tree"));
  // isVisibleTo tells whether the header would show if root were shown. Plain isVisible is false
  // for children of a window that is not on screen and would prove nothing.
  EXPECT_FALSE(tree->verticalHeader()->isVisibleTo(&root));  // no column in front of the cells
  EXPECT_FALSE(tree->isSortingEnabled());
  EXPECT_FALSE(tree->horizontalHeader()->sectionsClickable());
  EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  ASSERT_EQ(tree->model()->columnCount(), 9);
  // Alignment is read from a cell, so one row is needed; in an empty model the index would be
  // invalid and yield no value.
  deliver_rows(1, 1);
  for (int column = 0; column < 9; ++column) {
    EXPECT_EQ(tree->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
    EXPECT_EQ(tree->columnWidth(column), widths[column]) << column;
    const auto alignment =
        tree->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    // The flag is tested by its bit because a cell's alignment may also carry a vertical part.
    EXPECT_TRUE(alignment & Qt::AlignLeft) << column;
  }
}

TEST_F(WindowTest, SpinBoxRangesAndWidth) {
  struct Range {
    const char* name;
    int minimum;
    int maximum;
  };
  for (const Range& range : {Range{"spin_days", 1, 365}, Range{"spin_max_articles", 10, 500},
                             Range{"spin_max_pages", 1, 100}}) {
    LooseSpinBox* box = spin(range.name);
    ASSERT_NE(box, nullptr) << range.name;
    EXPECT_EQ(box->minimum(), range.minimum) << range.name;
    EXPECT_EQ(box->maximum(), range.maximum) << range.name;
    // The hint has to hold at least eight digits in the box's own font; the buttons and the frame
    // may add to that, so this is a lower bound.
    EXPECT_GE(box->sizeHint().width(),
              box->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  }
}

TEST_F(WindowTest, OuterRowsStretchOnlyTableAndLogInEqualShares) {
  auto* outer = qobject_cast<QBoxLayout*>(root.layout());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->contentsMargins(), QMargins(10, 10, 10, 10));
  QStringList order;
  for (int i = 0; i < outer->count(); ++i) {
    QWidget* widget = outer->itemAt(i)->widget();
    // Spacers and nested layouts have no widget and are passed over, while i still counts them, as
    // stretch(i) needs the position in the layout.
    if (widget == nullptr) continue;
    order << widget->objectName();
    const bool grows = widget->objectName() == "left" || widget->objectName() == "lf_log";
    // Equal factors of 1 split the spare height evenly between table and log, and 0 keeps the
    // other rows out of the sharing.
    EXPECT_EQ(outer->stretch(i), grows ? 1 : 0) << widget->objectName().toStdString();
  }
  EXPECT_EQ(order, QStringList({"lf_input", "lf_params", "lf_action", "left", "lf_log", "note"}));
}

TEST_F(WindowTest, ExtraHeightGoesToTableAndLogEquallyAndTheInputStaysSixLines) {
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  QWidget* table = root.findChild<QWidget*>(QStringLiteral("left"));
  QWidget* log = root.findChild<QWidget*>(QStringLiteral("lf_log"));
  QWidget* input = app->txt_entries();
  const int table_before = table->height();
  const int log_before = log->height();
  const int input_before = input->height();
  // Six text lines plus the document margin and the frame, both counted twice for top and bottom.
  // With a line spacing of 16, a margin of 4 and a frame of 1 this gives 96 + 8 + 2 = 106 pixels.
  EXPECT_EQ(input_before,
            input->fontMetrics().lineSpacing() * 6 +
                static_cast<int>(2 * app->txt_entries()->document()->documentMargin()) +
                2 * app->txt_entries()->frameWidth());

  root.resize(1320, 1020);
  // The layout may be applied after resize returns, so the test waits until the table's height has
  // moved before it measures.
  ASSERT_TRUE(wait_until([&] { return table->height() != table_before; }));
  // From 820 to 1020 there are 200 more pixels, 100 for the table and 100 for the log; the
  // tolerance of 1 allows for rounding.
  EXPECT_NEAR(table->height() - table_before, 100, 1);
  EXPECT_NEAR(log->height() - log_before, 100, 1);
  EXPECT_EQ(input->height(), input_before);
}

TEST_F(WindowTest, ExtraWidthOpensRightOfTheOpenFolderButton) {
#ifdef _WIN32
  GTEST_SKIP() << kWineOffscreenFonts;
#endif
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  QLineEdit* entry = folder_entry();
  QPushButton* open = button(QStringLiteral("打开目录"));
  QWidget* input = app->txt_entries();
  const int entry_width = entry->width();
  const int open_x = open->x();
  const int input_width = input->width();

  // Height stays at 820 and width grows by 400, so a shift of the entry or the button can come
  // from the extra width alone.
  root.resize(1720, 820);
  ASSERT_TRUE(wait_until([&] { return input->width() != input_width; }));
  EXPECT_EQ(entry->width(), entry_width);
  EXPECT_EQ(open->x(), open_x);
  EXPECT_EQ(input->width(), input_width + 400);  // full-width rows take the extra width
  // The status sits at the right edge of the action row.
  QLabel* status = root.findChild<QLabel*>(QStringLiteral("status"));
  QWidget* actions = root.findChild<QWidget*>(QStringLiteral("lf_action"));
  // geometry() is given in the parent's coordinates and the row's rect() starts at zero, so the
  // two right edges can be compared directly.
  EXPECT_EQ(status->geometry().right(), actions->rect().right());
}

TEST_F(WindowTest, NarrowWindowKeepsHiddenColumnsWithinReachOfTheHorizontalBar) {
#ifdef _WIN32
  GTEST_SKIP() << kWineOffscreenFonts;
#endif
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  root.resize(700, 820);
  QScrollBar* bar = app->tree()->horizontalScrollBar();
  ASSERT_TRUE(wait_until([&] { return bar->maximum() > 0; }));
  EXPECT_EQ(bar->objectName(), QStringLiteral("xsb"));
  // For a bar that counts pixels, its maximum is the part of the content outside the viewport, so
  // the sum is the full content width. With a viewport of 660 the maximum must be at least 620.
  EXPECT_GE(bar->maximum() + app->tree()->viewport()->width(), 1280);
  // The vertical bar is expected even though this test delivers no rows.
  EXPECT_TRUE(app->tree()->verticalScrollBar()->isVisible());
}

TEST_F(WindowTest, TextAreasWrapAtWordsAndTheLogScrollsVertically) {
  QPlainTextEdit* entries = app->txt_entries();
  QPlainTextEdit* log = app->txt_log();
  EXPECT_EQ(entries->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(entries->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(log->verticalScrollBar()->objectName(), QStringLiteral("log_scroll"));
  EXPECT_FALSE(entries->isReadOnly());
  EXPECT_FALSE(log->isReadOnly());
  // Ten text lines are the least the log asks for; margins and frame may come on top.
  EXPECT_GE(log->sizeHint().height(), log->fontMetrics().lineSpacing() * 10);
}

TEST_F(WindowTest, TheLogFollowsItsEnd) {
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  // Far more lines than the log can show, so there is an end to follow.
  for (int i = 0; i < 200; ++i) app->channel().log("第 " + std::to_string(i) + " 行");
  app->poll_queues();
  QScrollBar* bar = app->txt_log()->verticalScrollBar();
  // Without this check a log that did not scroll at all would pass the next one with 0 equal to 0.
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace quorvane::testing
