/*
 * Turns one snapshot of a run's progress into a row of labels and a bar. Each call of
 * show_progress rewrites every figure from the snapshot it is given, so nothing carries over from
 * the call before. School and source names are drawn shortened when space is tight, while the
 * labels keep the whole text for the tooltips and the text getters. The window builds the panel
 * hidden and shows it while a run is active.
 */
#include "ui/progress_panel.h"

#include <algorithm>
#include <utility>

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>

#include "ui/school_monitor_app.h"

namespace quorvane {

namespace {

QString text_of(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A one-line label that gives way when the row is short: it may narrow to the width of
// `shortest` and then ends its text with "…". Long school and source names yield, so the
// figures and the time always show whole.
class YieldingLabel : public QLabel {
 public:
  // `shortest` is a sample that is measured, not shown.
  YieldingLabel(QString shortest, QWidget* parent)
      : QLabel(parent), shortest_(std::move(shortest)) {
    setTextFormat(Qt::PlainText);  // drawn as plain text below
  }
  // QLabel asks for its whole text as minimum width, which would let a long name hold the row
  // wide. With a sample of 120 pixels, a 400-pixel text may shrink to 120, while a 60-pixel text
  // keeps its 60.
  QSize minimumSizeHint() const override {
    const QSize whole = QLabel::minimumSizeHint();
    const int least = fontMetrics().horizontalAdvance(shortest_) + 2 * margin();
    return {std::min(whole.width(), least), whole.height()};
  }

 protected:
  // The text is cut to the current width at each paint, so widening the row brings the rest back
  // without setting the text again.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, area.width()),
                          foregroundRole());
  }

 private:
  QString shortest_;
};

}  // namespace

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent),
      school_(new YieldingLabel(QStringLiteral("学校 1 / 1：…"), this)),
      source_(new YieldingLabel(QStringLiteral("入口：官网…"), this)),
      counts_(new QLabel(this)),
      elapsed_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("progress_panel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 0);
  row->setSpacing(14);
  school_->setObjectName(QStringLiteral("progress_school"));
  source_->setObjectName(QStringLiteral("progress_source"));
  counts_->setObjectName(QStringLiteral("progress_counts"));
  elapsed_->setObjectName(QStringLiteral("progress_elapsed"));
  // The figures in the words of a source's closing log line.
  counts_->setToolTip(
      QStringLiteral("栏目页：已读的栏目页和列表页\n"
                     "文章：已打开的文章页（含打开后发现不是文章的页面）\n"
                     "跳过旧条目：列表上已显示早于截止日期、因而未打开的条目\n"
                     "非文章页：打开后发现是栏目、导航或介绍等页面，不列入结果"));
  bar_->setObjectName(QStringLiteral("progress_bar"));
  bar_->setFormat(QStringLiteral("%v / %m 所学校"));
  bar_->setMinimumWidth(220);
  row->addWidget(bar_);
  row->addWidget(school_);
  // The stretch hands spare width to the sources, the part most likely to be long.
  row->addWidget(source_, 1);
  row->addWidget(counts_);
  row->addWidget(elapsed_);
}

void ProgressPanel::show_progress(const RunProgress& p, std::chrono::steady_clock::time_point now) {
  // A maximum of 0 would turn the bar into a busy indicator, so a run without entries reads 0 of
  // 1. The maximum goes first because QProgressBar ignores a value beyond its current range.
  bar_->setMaximum(static_cast<int>(std::max<std::size_t>(p.entry_count, 1)));
  bar_->setValue(static_cast<int>(p.entries_done));
  // Index 0 means that no school has begun; the shown index counts from 1. The name is filled in
  // last, so a percent sign in it cannot be taken for a place marker of a later arg().
  school_->setText(p.entry_index == 0 ? QStringLiteral("准备中")
                                      : QStringLiteral("学校 %1 / %2：%3")
                                            .arg(p.entry_index)
                                            .arg(p.entry_count)
                                            .arg(text_of(p.entry_name)));
  QStringList sources;
  // Used only as a running total: two sources at 3 and 5 pages show 8. The row count is not summed
  // here, since the snapshot carries it for the whole run.
  SourceInFlight sum;
  for (const SourceInFlight& source : p.sources) {
    sources << text_of(source.type + " " + source.name);
    sum.pages += source.pages;
    sum.articles += source.articles;
    sum.skipped_old += source.skipped_old;
    sum.site_pages += source.site_pages;
  }
  // Between sources the label goes blank instead of keeping a bare prefix.
  source_->setText(sources.isEmpty()
                       ? QString()
                       : QStringLiteral("入口：") + sources.join(QStringLiteral("、")));
  // Whole, for when the row is too short for them.
  school_->setToolTip(school_->text());
  source_->setToolTip(source_->text());
  counts_->setText(QStringLiteral("栏目页 %1 · 文章 %2 · 跳过旧条目 %3 · 非文章页 %4 · 已得 %5 条")
                       .arg(sum.pages)
                       .arg(sum.articles)
                       .arg(sum.skipped_old)
                       .arg(sum.site_pages)
                       .arg(p.rows));
  // Before the run has started, started_at is not read and the time shows as zero.
  elapsed_->setText(QStringLiteral("用时 ") +
                    text_of(quorvane::elapsed_text(
                        p.started ? now - p.started_at : std::chrono::steady_clock::duration{})));
}

QString ProgressPanel::school_text() const {
  return school_->text();
}
QString ProgressPanel::source_text() const {
  return source_->text();
}
QString ProgressPanel::counts_text() const {
  return counts_->text();
}
QString ProgressPanel::elapsed_text() const {
  return elapsed_->text();
}
int ProgressPanel::bar_value() const {
  return bar_->value();
}
int ProgressPanel::bar_maximum() const {
  return bar_->maximum();
}

// Must run before the first set_running, which uses progress_panel_ without a check. The parent
// widget owns the panel; the member only points to it.
QWidget* SchoolMonitorApp::build_progress_panel(QWidget* parent) {
  progress_panel_ = new ProgressPanel(parent);
  progress_panel_->setVisible(false);
  return progress_panel_;
}

}  // namespace quorvane
