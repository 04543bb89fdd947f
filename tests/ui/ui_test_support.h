// Helpers for driving the window without a person: closing modal boxes and dialogs as they
// open, waiting on the event loop, a stand-in run starter, and a catcher for opened folders.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/input_entries.h"
#include "engine/core/records.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/run/run_settings.h"
#include "ui/run_thread.h"

class QWidget;

namespace quorvane::testing {

struct ShownBox {
  QString title;
  QString text;
  int icon = 0;  // QMessageBox::Icon
};

// Watches for modal message boxes, records each one and closes it. `on_box`, if given, runs
// while the box is still open (to look at the window at that moment).
class BoxCloser {
 public:
  explicit BoxCloser(std::function<void(const ShownBox&)> on_box = {});
  ~BoxCloser();
  const std::vector<ShownBox>& boxes() const { return boxes_; }

 private:
  void check();
  QTimer timer_;
  std::vector<ShownBox> boxes_;
  std::function<void(const ShownBox&)> on_box_;
};

// Calls `act` on the next modal widget that opens (a dialog other than a message box).
class DialogHandler {
 public:
  explicit DialogHandler(std::function<void(QWidget*)> act);
  ~DialogHandler();
  bool handled() const { return handled_; }

 private:
  QTimer timer_;
  std::function<void(QWidget*)> act_;
  bool handled_ = false;
};

// Runs the event loop until `done` holds or `timeout_ms` passes; returns `done()`.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);

// A run starter that starts nothing and keeps what it was handed.
struct FakeRuns {
  struct Call {
    std::vector<InputEntry> entries;
    long long days = 0;
    long long max_articles = 0;
    long long max_pages = 0;
    std::stop_token stop;
    std::filesystem::path journal_file;
    std::optional<long long> resume_run;
    bool script_counts = false;
    long long quiet_days = 0;
    bool obey_robots = false;
    std::string shared_journal;  // the shared journal's text; empty for the local journal
    bool join = false;
  };
  std::vector<Call> calls;
  PageFetcher* http = nullptr;
  QueuedRunChannel* channel = nullptr;

  RunStarter starter();
};

ArticleRecord sample_record(int n);

// Receives the folders that the window asks the desktop to open.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  OpenedUrls();
  ~OpenedUrls() override;
  std::vector<QUrl> urls;

 public slots:
  void open(const QUrl& url);
};

// The path that a text the window shows or keeps names (UTF-8 on every platform, where a
// Windows path from a plain narrow string would be read in the ANSI code page).
std::filesystem::path path_in_text(const QString& text);
QString text_of_path(const std::filesystem::path& path);

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  // UTF-8 text, as the engine takes paths.
  const std::string& path() const { return path_; }
  std::filesystem::path fs_path() const;
  QString qpath() const { return QString::fromStdString(path_); }

 private:
  std::string path_;
};

}  // namespace quorvane::testing
