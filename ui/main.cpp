// quorvane: the desktop window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "engine/core/settings.h"
#include "ui/school_monitor_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The user's data folder (and the run journal in it) is named after these; the command finds
  // the same journal without the toolkit.
  QApplication::setOrganizationName(
      QString::fromUtf8(quorvane::APP_ORGANIZATION.data(), quorvane::APP_ORGANIZATION.size()));
  QApplication::setApplicationName(
      QString::fromUtf8(quorvane::APP_NAME.data(), quorvane::APP_NAME.size()));
  // The Windows Vista look where Qt ships it; elsewhere Qt keeps its default style.
  QApplication::setStyle(QStringLiteral("windowsvista"));

  QWidget root;
  int exit_code = 0;
  try {
    const QByteArray data_folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toUtf8();
    const std::filesystem::path journal_file =
        std::filesystem::path(std::u8string(data_folder.begin(), data_folder.end())) /
        quorvane::JOURNAL_FILE_NAME;
    quorvane::SchoolMonitorApp controller(&root, quorvane::start_run_thread, journal_file);
    root.show();
    // Once the window is on screen: a run left unfinished last time is offered first.
    QTimer::singleShot(0, &root, [&controller] { controller.offer_unfinished_run(); });
    exit_code = QApplication::exec();
    // An abandoned run thread may still use the controller's channel and fetcher: end the
    // process here, before anything it uses is destroyed, and without waiting for it.
    std::fflush(nullptr);
    std::_Exit(exit_code);
  } catch (const std::exception& failure) {
    // Only construction can get here (the HTTP library could not be set up).
    std::fprintf(stderr, "quorvane: %s\n", failure.what());
    QMessageBox::critical(nullptr, QStringLiteral("错误"), QString::fromUtf8(failure.what()));
    return EXIT_FAILURE;
  }
}
