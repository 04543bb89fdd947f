// quorvane: the desktop window.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "ui/school_monitor_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The Windows Vista look where Qt ships it; elsewhere Qt keeps its default style.
  QApplication::setStyle(QStringLiteral("windowsvista"));

  QWidget root;
  int exit_code = 0;
  try {
    quorvane::SchoolMonitorApp controller(&root);
    root.show();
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
