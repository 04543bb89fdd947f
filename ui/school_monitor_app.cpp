#include "ui/school_monitor_app.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QWidget>

#include "engine/core/settings.h"
#include "export/output_location.h"
#include "ui/record_table_model.h"
#include "ui/school_summary_model.h"

namespace quorvane {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Asks the controller before the window closes: a run's rows must never be lost silently.
class CloseGuard : public QObject {
 public:
  explicit CloseGuard(SchoolMonitorApp& app) : app_(app) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && !app_.allow_close()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SchoolMonitorApp& app_;
};

}  // namespace

SchoolMonitorApp::SchoolMonitorApp(QWidget* root, RunStarter start_run,
                                   std::filesystem::path journal_file, const QString& settings_file)
    : root_(root),
      model_(std::make_unique<RecordTableModel>()),
      summary_model_(std::make_unique<SchoolSummaryModel>()),
      channel_(default_output_dir()),
      output_dir_var_(QString::fromStdString(channel_.current_output_dir())),
      days_var_(QString::number(DEFAULT_DAYS)),
      max_articles_var_(QString::number(DEFAULT_MAX_ARTICLES)),
      max_pages_var_(QString::number(DEFAULT_MAX_PAGES)),
      parallel_var_(QStringLiteral("1")),
      quiet_days_var_(QString::number(DEFAULT_QUIET_DAYS)),
      status_var_(QStringLiteral("就绪")),
      settings_(settings_file),
      start_run_(std::move(start_run)),
      journal_file_(std::move(journal_file)),
      ask_close_([root] { return ask_close_during_run(root); }),
      ask_unfinished_([root](const JournalRun& run) { return ask_unfinished_run(root, run); }) {
  root_->setWindowTitle(to_qstring(APP_TITLE));
  root_->resize(1320, 820);
  // The run reads the folder when it writes its file, so the copy follows every change.
  QObject::connect(&output_dir_var_, &BoundText::changed, &callbacks_,
                   [this](const QString& text) { channel_.set_output_dir(text.toStdString()); });
  shared_database_var_.set(settings_.shared_database());
  QObject::connect(&shared_database_var_, &BoundText::changed, &callbacks_,
                   [this](const QString& text) { shared_database_edited(text); });
  shared_check_delay_.setSingleShot(true);
  QObject::connect(&shared_check_delay_, &QTimer::timeout, &callbacks_,
                   [this] { check_shared_run(); });
  build_ui();
  // A run begun elsewhere while the window was closed can be joined at once.
  if (!shared_database_var_.get().trimmed().isEmpty()) check_shared_run();
  pump_timer_.setSingleShot(true);
  QObject::connect(&pump_timer_, &QTimer::timeout, &callbacks_, [this] { poll_queues(); });
  arm_pump(POLL_INTERVAL_MS);
  close_guard_ = std::make_unique<CloseGuard>(*this);
  root_->installEventFilter(close_guard_.get());
}

SchoolMonitorApp::~SchoolMonitorApp() {
  root_->removeEventFilter(close_guard_.get());
  // The table view outlives the controller (the window owns it); leave it without a model.
  if (tree_ != nullptr) tree_->setModel(nullptr);
  if (summary_proxy_ != nullptr) summary_proxy_->setSourceModel(nullptr);
}

const std::deque<ArticleRecord>& SchoolMonitorApp::records() const {
  return model_->records();
}

}  // namespace quorvane
