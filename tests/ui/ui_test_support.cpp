/*
 * Drives modal windows from timers: a modal box or dialog holds its caller in a nested event loop,
 * where a QTimer still fires, so a BoxCloser or DialogHandler has to exist before the action that
 * opens the window. The fake run starter, the sample records and the file-URL handler replace real
 * runs and desktop actions with data that a test can inspect. Paths pass between Qt strings and
 * std::filesystem as UTF-8 text.
 */
#include "ui_test_support.h"

#include <atomic>
#include <filesystem>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include "engine/platform/utf8_path.h"

namespace quorvane::testing {

BoxCloser::BoxCloser(std::function<void(const ShownBox&)> on_box) : on_box_(std::move(on_box)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
  timer_.start(10);
}

BoxCloser::~BoxCloser() {
  timer_.stop();
}

void BoxCloser::check() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  ShownBox shown{box->windowTitle(), box->text(), static_cast<int>(box->icon())};
  boxes_.push_back(shown);
  if (on_box_) on_box_(shown);
  box->done(QMessageBox::Ok);
}

DialogHandler::DialogHandler(std::function<void(QWidget*)> act) : act_(std::move(act)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || handled_ || qobject_cast<QMessageBox*>(modal) != nullptr) return;
    // Set before the call because act_ may run an event loop of its own; a later tick would
    // otherwise call it again for the same dialog.
    handled_ = true;
    act_(modal);
  });
  timer_.start(20);
}

DialogHandler::~DialogHandler() {
  timer_.stop();
}

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    // qWait processes events while it sleeps, so the timers and queued signals that `done` depends
    // on can run.
    QTest::qWait(10);
  }
  return true;
}

RunStarter FakeRuns::starter() {
  // The starter captures this, so the FakeRuns object must outlive whoever holds it; WindowTest
  // declares runs before app for that order.
  return [this](PageFetcher& run_http, QueuedRunChannel& run_channel, WindowRun run) {
    http = &run_http;
    channel = &run_channel;
    calls.push_back({std::move(run.entries), run.settings.days, run.settings.max_articles,
                     run.settings.max_pages, run.stop, run.journal_file, run.resume_run,
                     run.settings.script_counts, run.settings.quiet_days, run.settings.obey_robots,
                     run.shared_journal.text(), run.join});
  };
}

ArticleRecord sample_record(int n) {
  ArticleRecord record;
  const std::string id = std::to_string(n);
  record.school_name = "测试学校" + id;
  record.source_type = "官网";
  record.source_name = "测试学校" + id + "官网";
  record.source_url = "https://www.school" + id + ".edu.cn/";
  record.source_domain = "www.school" + id + ".edu.cn";
  record.is_main_domain = "是";
  record.trust_level = "高";
  record.article_title = "关于第" + id + "批招生工作的通知";
  // The day stays one digit after the literal 0: n = 8 gives 09, and n = 9 wraps to 01.
  record.publish_time = "2026-12-0" + std::to_string(1 + n % 9);
  record.article_url = record.source_url + "info/" + id + ".htm";
  record.view_count = std::to_string(100 + n);
  record.status = "已抓到";
  record.note = "已识别公开浏览数字";
  record.view_text_raw = "浏览次数：" + record.view_count;
  return record;
}

OpenedUrls::OpenedUrls() {
  // Qt invokes the slot by its name, so "open" must match the slot's declaration.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedUrls::open(const QUrl& url) {
  urls.push_back(url);
}

std::filesystem::path path_in_text(const QString& text) {
  return path_from_utf8(text.toStdString());
}

QString text_of_path(const std::filesystem::path& path) {
  return QString::fromStdString(path_to_utf8(path));
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path() /
                    ("quorvane_ui_test_" + std::to_string(QCoreApplication::applicationPid()) +
                     "_" + std::to_string(counter++));
  // A later process can get the same process id, so a folder left under this name is emptied
  // first.
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  path_ = path_to_utf8(base);
}

std::filesystem::path TempFolder::fs_path() const {
  return path_from_utf8(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;  // best effort: a leftover temp folder is harmless
  std::filesystem::remove_all(fs_path(), ignored);
}

}  // namespace quorvane::testing
