#include "ui/progress_panel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "ui/school_monitor_app.h"

namespace quorvane {

namespace {

QString text_of(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent),
      school_(new QLabel(this)),
      source_(new QLabel(this)),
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
  bar_->setObjectName(QStringLiteral("progress_bar"));
  bar_->setFormat(QStringLiteral("%v / %m 所学校"));
  bar_->setMinimumWidth(220);
  row->addWidget(bar_);
  row->addWidget(school_);
  row->addWidget(source_, 1);
  row->addWidget(counts_);
  row->addWidget(elapsed_);
}

void ProgressPanel::show_progress(const RunProgress& p, std::chrono::steady_clock::time_point now) {
  bar_->setMaximum(static_cast<int>(std::max<std::size_t>(p.entry_count, 1)));
  bar_->setValue(static_cast<int>(p.entries_done));
  school_->setText(p.entry_index == 0 ? QStringLiteral("准备中")
                                      : QStringLiteral("学校 %1 / %2：%3")
                                            .arg(p.entry_index)
                                            .arg(p.entry_count)
                                            .arg(text_of(p.entry_name)));
  QStringList sources;
  std::size_t pages = 0;
  std::size_t articles = 0;
  for (const SourceInFlight& source : p.sources) {
    sources << text_of(source.type + " " + source.name);
    pages += source.pages;
    articles += source.articles;
  }
  source_->setText(sources.isEmpty()
                       ? QString()
                       : QStringLiteral("入口：") + sources.join(QStringLiteral("、")));
  counts_->setText(
      QStringLiteral("页面 %1 · 文章 %2 · 已得 %3 条").arg(pages).arg(articles).arg(p.rows));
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

QWidget* SchoolMonitorApp::build_progress_panel(QWidget* parent) {
  progress_panel_ = new ProgressPanel(parent);
  progress_panel_->setVisible(false);
  return progress_panel_;
}

}  // namespace quorvane
