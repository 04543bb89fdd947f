#include "ui/school_monitor_app.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include "engine/core/settings.h"
#include "export/write_output.h"
#include "ui/record_table_model.h"

namespace quorvane {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SchoolMonitorApp::SchoolMonitorApp(QWidget* root, RunStarter start_run)
    : root_(root),
      model_(std::make_unique<RecordTableModel>()),
      channel_(http_, default_output_dir()),
      output_dir_var_(QString::fromStdString(channel_.current_output_dir())),
      days_var_(QString::number(DEFAULT_DAYS)),
      max_articles_var_(QString::number(DEFAULT_MAX_ARTICLES)),
      max_pages_var_(QString::number(DEFAULT_MAX_PAGES)),
      status_var_(QStringLiteral("就绪")),
      start_run_(std::move(start_run)) {
  root_->setWindowTitle(to_qstring(APP_TITLE));
  root_->resize(1320, 820);
  // The run reads the folder when it writes its file, so the copy follows every change.
  QObject::connect(&output_dir_var_, &BoundText::changed, &callbacks_,
                   [this](const QString& text) { channel_.set_output_dir(text.toStdString()); });
  build_ui();
  arm_pump();
}

SchoolMonitorApp::~SchoolMonitorApp() {
  // The table view outlives the controller (the window owns it); leave it without a model.
  if (tree_ != nullptr) tree_->setModel(nullptr);
}

const std::vector<ArticleRecord>& SchoolMonitorApp::records() const {
  return model_->records();
}

void SchoolMonitorApp::arm_pump() {
  QTimer::singleShot(POLL_INTERVAL_MS, &callbacks_, [this] { poll_queues(); });
}

void SchoolMonitorApp::poll_queues() {
  // Lines that arrive while the events are handled wait for the next call.
  show_log_lines(channel_.log_queue.take_all());

  std::vector<ArticleRecord> rows;
  const auto flush_rows = [&] {
    model_->append(std::move(rows));
    rows.clear();
  };
  for (RunEvent& event : channel_.result_queue.take_all()) {
    if (event.kind == EVENT_ROW) {
      rows.push_back(std::move(event.record));
    } else if (event.kind == EVENT_DONE) {
      flush_rows();
      handle_done(event.text);
    } else if (event.kind == EVENT_ERROR) {
      flush_rows();
      handle_error(event.text);
    }
    // Any other kind is not ours to show: skipped.
  }
  flush_rows();
  arm_pump();
}

void SchoolMonitorApp::show_log_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // One append for the whole batch: each line becomes its own block, laid out once.
  QString text;
  for (const std::string& line : lines) {
    if (!text.isEmpty()) text += u'\n';
    text += QString::fromStdString(line);
  }
  txt_log_->appendPlainText(text);
  QScrollBar* bar = txt_log_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

}  // namespace quorvane
