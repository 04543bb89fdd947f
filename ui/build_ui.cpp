// The controls of the main window, made once while the controller is constructed.
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>

#include "engine/core/record_columns.h"
#include "ui/loose_spin_box.h"
#include "ui/record_table_model.h"
#include "ui/school_bar_chart.h"
#include "ui/school_monitor_app.h"
#include "ui/school_summary_model.h"

namespace quorvane {

namespace {

// The margin is in pixels, the LINES values count text lines, and the CHARS values count
// characters, so those sizes follow the font.
constexpr int OUTER_MARGIN = 10;
constexpr int INPUT_LINES = 6;
constexpr int LOG_LINES = 10;
constexpr int SPIN_WIDTH_CHARS = 8;
constexpr int FOLDER_ENTRY_WIDTH_CHARS = 40;
constexpr int SHARED_ENTRY_WIDTH_CHARS = 56;

// UTF-8 bytes, so build_input_frame converts them with fromUtf8. Adjacent literals join without a
// break; only the \n starts the second line of the label.
const char* const HINT_TEXT =
    "说明：每行可输入一种组合：学校名；网址；学校名+"
    "网址。可用空格、英文逗号、中文逗号、分号分隔。\n"
    "例如：北京大学 https://www.pku.edu.cn/   或   https://www.pku.edu.cn/   或   北京大学";
const char* const NOTE_TEXT =
    "结果说明：本工具优先抓学校官网公开文章；若一行仅填学校名，将自动尝试识别官网；"
    "若一行填了网址，则优先按该网址所属域名采集。";

QLabel* coloured_label(const QString& text, const char* colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Only the WindowText role of a copied palette changes, so the label keeps its other colours.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(QLatin1String(colour)));
  label->setPalette(palette);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Height of a plain text area showing exactly `lines` lines of its font.
int text_area_height(const QPlainTextEdit* area, int lines) {
  // The document margin and the frame each occur at top and bottom, hence both factors of 2. With
  // a line spacing of 16, 6 lines, a margin of 4 and a frame of 1 the height is 96 + 8 + 2 = 106.
  const qreal margin = area->document()->documentMargin();
  return area->fontMetrics().lineSpacing() * lines + static_cast<int>(2 * margin) +
         2 * area->frameWidth();
}

// A multi-line area that asks for `lines` lines of height but may be given more.
class SizedTextArea : public QPlainTextEdit {
 public:
  SizedTextArea(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {}
  // Computed on each request, so the hint follows a font change, and only the height is replaced.
  // Being a hint, it lets the layout stretch the area, unlike the setFixedHeight used for the
  // entry box.
  QSize sizeHint() const override {
    return {QPlainTextEdit::sizeHint().width(), text_area_height(this, lines_)};
  }

 private:
  int lines_;
};

}  // namespace

// Must run once, before any button handler: the handlers dereference the control pointers assigned
// here, and root_ can hold only one layout. The models have to exist already, since the tables
// attach to them.
void SchoolMonitorApp::build_ui() {
  auto* outer = new QVBoxLayout(root_);
  outer->setContentsMargins(OUTER_MARGIN, OUTER_MARGIN, OUTER_MARGIN, OUTER_MARGIN);
  // Automatic spacing is off so that the gaps between the frames are exactly the addSpacing
  // values.
  outer->setSpacing(0);
  // Rows 0 to 5 with the space below each; only the table and the log take extra height,
  // in equal shares.
  outer->addWidget(build_input_frame(), 0);
  outer->addSpacing(8);
  outer->addWidget(build_params_frame(), 0);
  outer->addSpacing(8);
  outer->addWidget(build_action_frame(), 0);
  outer->addSpacing(8);
  outer->addWidget(build_table_frame(), 1);
  outer->addSpacing(8);
  outer->addWidget(build_log_frame(), 1);
  outer->addSpacing(6);
  QLabel* note = coloured_label(QString::fromUtf8(NOTE_TEXT), "#666666", root_);
  note->setObjectName(QStringLiteral("note"));
  outer->addWidget(note, 0, Qt::AlignLeft);
}

QWidget* SchoolMonitorApp::build_input_frame() {
  auto* frame = new QGroupBox(QStringLiteral("学校采集入口"), root_);
  frame->setObjectName(QStringLiteral("lf_input"));
  // The Fixed vertical policy holds the frame at its hinted height, so extra window height goes to
  // the table and the log.
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);

  auto* caption = new QLabel(QStringLiteral("学校名称 / 官网地址（支持多行批量）"), frame);
  layout->addWidget(caption, 0, Qt::AlignLeft);
  layout->addSpacing(4);

  txt_entries_ = new QPlainTextEdit(frame);
  txt_entries_->setObjectName(QStringLiteral("txt_entries"));
  txt_entries_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txt_entries_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Both bars are off, so long lines wrap and text beyond the visible lines is reached by moving
  // the cursor or turning the wheel.
  txt_entries_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_entries_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Measured once with the font in force now; a later font change does not adjust this height.
  txt_entries_->setFixedHeight(text_area_height(txt_entries_, INPUT_LINES));
  layout->addWidget(txt_entries_);
  layout->addSpacing(4);

  QLabel* hint = coloured_label(QString::fromUtf8(HINT_TEXT), "#555555", frame);
  hint->setObjectName(QStringLiteral("hint"));
  layout->addWidget(hint, 0, Qt::AlignLeft);
  return frame;
}

QWidget* SchoolMonitorApp::build_params_frame() {
  auto* frame = new QGroupBox(QStringLiteral("采集参数"), root_);
  frame->setObjectName(QStringLiteral("lf_params"));
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The numbers and the folder on one line; the reading switches on a second one, for the first
  // line already takes the window's whole width.
  auto* lines = new QVBoxLayout(frame);
  // With a right margin of 0, the 8 pixels at the right of the first line come from the spacing
  // added after its last button.
  lines->setContentsMargins(8, 8, 0, 8);
  lines->setSpacing(6);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  lines->addLayout(row);

  // Captures by reference, so each call adds to whichever layout `row` points to at that moment;
  // the second line relies on this.
  const auto add_spin = [&](const char* caption, int minimum, int maximum, BoundText& value,
                            const char* name) {
    row->addWidget(new QLabel(QString::fromUtf8(caption), frame));
    row->addSpacing(4);
    auto* spin = new LooseSpinBox(minimum, maximum, SPIN_WIDTH_CHARS, frame);
    spin->setObjectName(QLatin1String(name));
    // start_collect parses the bound text rather than asking the spin box for a number, so text
    // that is not a whole number is reported there and the run is not launched.
    bind(value, spin);
    row->addWidget(spin);
    row->addSpacing(14);
  };
  // These captions are written out again in start_collect for its error message, so a changed
  // caption has to be changed in both places. WindowTest::spin finds the boxes by object name.
  add_spin("近多少天", 1, 365, days_var_, "spin_days");
  add_spin("每站最多文章", 10, 500, max_articles_var_, "spin_max_articles");
  add_spin("最多扫描栏目页", 1, 100, max_pages_var_, "spin_max_pages");
  add_spin("同时采集站点数", 1, MAX_PARALLEL_SOURCES, parallel_var_, "spin_parallel");

  row->addWidget(new QLabel(QStringLiteral("输出目录"), frame));
  row->addSpacing(4);
  auto* folder = new QLineEdit(frame);
  folder->setObjectName(QStringLiteral("output_dir_entry"));
  // An average character width of 7 pixels gives 7 * 40 = 280. The frame is not added, and Chinese
  // characters are wider than the average, so fewer of them fit.
  folder->setFixedWidth(folder->fontMetrics().averageCharWidth() * FOLDER_ENTRY_WIDTH_CHARS);
  // Two-way, so a folder picked in choose_output_dir appears here, and a typed one is what
  // export_current_results and open_output_dir use.
  bind(output_dir_var_, folder);
  row->addWidget(folder);
  row->addSpacing(6);

  auto* choose = new QPushButton(QStringLiteral("选择目录"), frame);
  // callbacks_ is the context object: once it is destroyed the connection is gone, and a click can
  // no longer reach a dead controller through `this`. The buttons belong to root_, which may live
  // longer, as in WindowTest, where app is destroyed before root.
  QObject::connect(choose, &QPushButton::clicked, &callbacks_, [this] { choose_output_dir(); });
  row->addWidget(choose);
  row->addSpacing(6);
  auto* open = new QPushButton(QStringLiteral("打开目录"), frame);
  QObject::connect(open, &QPushButton::clicked, &callbacks_, [this] { open_output_dir(); });
  row->addWidget(open);
  row->addSpacing(8);
  row->addStretch(1);  // extra width opens right of "打开目录"
  auto* second = new QHBoxLayout();
  second->setContentsMargins(0, 0, 0, 0);
  second->setSpacing(0);
  lines->addLayout(second);
  second->addWidget(build_script_counts_box(frame));
  second->addSpacing(24);
  second->addWidget(build_robots_box(frame));
  second->addSpacing(24);
  // Redirects add_spin, which holds `row` by reference, so the next spin box lands on the second
  // line.
  row = second;  // the quiet threshold concerns the summary, not the crawl: on the second line
  add_spin("未更新提醒天数", 1, 365, quiet_days_var_, "spin_quiet_days");
  second->addSpacing(10);
  second->addWidget(new QLabel(QStringLiteral("共享数据库"), frame));
  second->addSpacing(4);
  auto* shared = new QLineEdit(frame);
  shared->setObjectName(QStringLiteral("shared_database_entry"));
  // Placeholder text is not part of the edit's text, so the bound value stays empty until
  // something is typed.
  shared->setPlaceholderText(QStringLiteral("postgresql://用户@主机/数据库（留空：本机采集日志）"));
  shared->setToolTip(
      QStringLiteral("填写后，开始的采集成为共享批次，其他计算机可加入；密码请用 PGPASSWORD 或 "
                     "~/.pgpass 提供，不要写在这里"));
  shared->setFixedWidth(shared->fontMetrics().averageCharWidth() * SHARED_ENTRY_WIDTH_CHARS);
  bind(shared_database_var_, shared);
  second->addWidget(shared);
  second->addStretch(1);
  return frame;
}

// Whether a count that only the page's script shows is read through its display call.
QWidget* SchoolMonitorApp::build_script_counts_box(QWidget* parent) {
  chk_script_counts_ = new QCheckBox(QStringLiteral("读取脚本显示的浏览量"), parent);
  chk_script_counts_->setObjectName(QStringLiteral("chk_script_counts"));
  // On by default. No BoundText stands between: start_collect reads the box itself when a run
  // begins.
  chk_script_counts_->setChecked(true);
  return chk_script_counts_;
}

// Whether each site's robots.txt is obeyed: the pages it keeps out are not fetched.
QWidget* SchoolMonitorApp::build_robots_box(QWidget* parent) {
  chk_obey_robots_ = new QCheckBox(QStringLiteral("遵守网站 robots.txt"), parent);
  chk_obey_robots_->setObjectName(QStringLiteral("chk_obey_robots"));
  chk_obey_robots_->setChecked(true);
  return chk_obey_robots_;
}

QWidget* SchoolMonitorApp::build_action_frame() {
  auto* frame = new QWidget(root_);
  frame->setObjectName(QStringLiteral("lf_action"));
  auto* rows = new QVBoxLayout(frame);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  rows->addLayout(row);

  // Takes a pointer to a member function, so every button shares one connection form, and the
  // lambda drops the checked flag that clicked carries. WindowTest::button finds a button by its
  // exact text, so a changed caption affects the tests too.
  const auto add_button = [&](const QString& text, void (SchoolMonitorApp::*handler)()) {
    auto* button = new QPushButton(text, frame);
    QObject::connect(button, &QPushButton::clicked, &callbacks_,
                     [this, handler] { (this->*handler)(); });
    row->addWidget(button);
    return button;
  };
  add_button(QStringLiteral("开始采集"), &SchoolMonitorApp::start_collect);
  row->addSpacing(8);
  stop_button_ = add_button(QStringLiteral("停止采集"), &SchoolMonitorApp::stop_collect);
  stop_button_->setEnabled(false);  // only while a run is active
  row->addSpacing(8);
  add_button(QStringLiteral("导出当前结果"), &SchoolMonitorApp::export_current_results);
  row->addSpacing(8);
  add_button(QStringLiteral("清空结果"), &SchoolMonitorApp::clear_results);
  row->addSpacing(8);
  join_button_ = add_button(QStringLiteral("加入共享批次"), &SchoolMonitorApp::join_shared_run);
  update_join_button();  // enabled once the shared journal shows a run to join
  // The stretch takes the spare width, which keeps the buttons at the left and pushes the status
  // text to the right edge.
  row->addStretch(1);

  auto* status = new QLabel(frame);
  status->setObjectName(QStringLiteral("status"));
  // One-way: code that reports a state sets status_var_, as handle_done and handle_error do, and
  // the label follows.
  bind(status_var_, status);
  row->addWidget(status);
  // Under the buttons, shown only while a run is active.
  rows->addWidget(build_progress_panel(frame));
  return frame;
}

QWidget* SchoolMonitorApp::build_table_frame() {
  auto* frame = new QWidget(root_);
  frame->setObjectName(QStringLiteral("left"));
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  tree_ = new QTableView(frame);
  tree_->setObjectName(QStringLiteral("tree"));
  // Headings and rows only: no row numbers, no grid, whole rows selected as in a list.
  tree_->verticalHeader()->hide();
  // Rows share one fixed height, the font height plus 4 pixels, and can't be resized; a 16-pixel
  // font gives rows of 20.
  tree_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tree_->verticalHeader()->setDefaultSectionSize(tree_->fontMetrics().height() + 4);
  tree_->setShowGrid(false);
  tree_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  tree_->setWordWrap(false);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setSortingEnabled(false);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not own the model; model_ keeps it. Attach it before setting widths, because the
  // header ignores a width for a column it does not have yet.
  tree_->setModel(model_.get());
  QHeaderView* header = tree_->horizontalHeader();
  // Sorting is off for this table, so its headings do not react to clicks and the rows stay in
  // model order.
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 0; column < SHOWN_COLUMN_COUNT; ++column) {
    // Dereferences `shown`, so every entry of SHOWN_COLUMNS needs its display data set.
    tree_->setColumnWidth(column, SHOWN_COLUMNS[static_cast<std::size_t>(column)]->shown->width);
  }
  // The view's own bars are tied to its view both ways; they stay visible as the frame's
  // right and bottom edges.
  tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tree_->verticalScrollBar()->setObjectName(QStringLiteral("ysb"));
  tree_->horizontalScrollBar()->setObjectName(QStringLiteral("xsb"));
  result_tabs_ = new QTabWidget(frame);
  result_tabs_->setObjectName(QStringLiteral("result_tabs"));
  // addTab makes the tab widget the owner of the page in place of `frame`; the tree_ pointer stays
  // valid.
  result_tabs_->addTab(tree_, QStringLiteral("明细"));
  result_tabs_->addTab(build_summary_tab(result_tabs_), QStringLiteral("汇总"));
  grid->addWidget(result_tabs_, 0, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  return frame;
}

QWidget* SchoolMonitorApp::build_summary_tab(QWidget* parent) {
  auto* split = new QSplitter(Qt::Horizontal, parent);
  split->setObjectName(QStringLiteral("summary_tab"));
  summary_table_ = new QTableView(split);
  summary_table_->setObjectName(QStringLiteral("summary_table"));
  summary_proxy_ = new QSortFilterProxyModel(summary_table_);
  // Sorting compares the values under SORT_ROLE instead of the displayed text, as numbers shown as
  // text would put 10 before 9. The proxy orders only its own view and leaves summary_model_ as it
  // is.
  summary_proxy_->setSortRole(SchoolSummaryModel::SORT_ROLE);
  summary_proxy_->setSourceModel(summary_model_.get());
  summary_table_->setModel(summary_proxy_);
  summary_table_->verticalHeader()->hide();
  summary_table_->verticalHeader()->setDefaultSectionSize(summary_table_->fontMetrics().height() +
                                                          4);
  summary_table_->setShowGrid(false);
  summary_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  summary_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  summary_table_->setSortingEnabled(true);
  // Most articles first until the user picks another column.
  summary_table_->sortByColumn(1, Qt::DescendingOrder);
  summary_table_->horizontalHeader()->setStretchLastSection(true);
  const int widths[] = {140, 56, 86, 96, 64};
  // The bound 5 must match the number of widths above; a new column needs both changed.
  for (int column = 0; column < 5; ++column) summary_table_->setColumnWidth(column, widths[column]);

  auto* scroll = new QScrollArea(split);
  scroll->setObjectName(QStringLiteral("summary_chart_area"));
  // The chart is resized to fill the visible area, and scroll bars appear only when its minimum
  // size is larger than that.
  scroll->setWidgetResizable(true);
  summary_chart_ = new SchoolBarChart(scroll);
  scroll->setWidget(summary_chart_);
  // Adding the table and then the chart fixes their order, which the indexes 0 and 1 below depend
  // on.
  split->addWidget(summary_table_);
  split->addWidget(scroll);
  // QSplitter weighs these factors together with the widgets' own sizes, so 3 and 2 favour the
  // table without fixing a 60 to 40 split.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  return split;
}

QWidget* SchoolMonitorApp::build_log_frame() {
  auto* frame = new QGroupBox(QStringLiteral("日志"), root_);
  frame->setObjectName(QStringLiteral("lf_log"));
  auto* grid = new QGridLayout(frame);
  grid->setSpacing(0);

  // Asks for 10 lines but can grow, because build_ui gives this frame a share of the extra height.
  txt_log_ = new SizedTextArea(LOG_LINES, frame);
  txt_log_->setObjectName(QStringLiteral("txt_log"));
  txt_log_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txt_log_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The bar is always present, so the wrapping width does not jump when the log grows past the
  // visible lines.
  txt_log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txt_log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txt_log_->verticalScrollBar()->setObjectName(QStringLiteral("log_scroll"));
  grid->addWidget(txt_log_, 0, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  return frame;
}

}  // namespace quorvane
