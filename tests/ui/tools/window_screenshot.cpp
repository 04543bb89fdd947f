// Takes pictures of the window before and after a run against two loopback school sites, and,
// when a third file is named, during it (both sites are crawled at once and hold their pages
// meanwhile, so the progress panel shows two sources in flight):
//   ui_window_screenshot BEFORE.png AFTER.png [DURING.png]
// Meant for a virtual display with a CJK font installed:
//   xvfb-run -a -s "-screen 0 1400x900x24" ui_window_screenshot before.png after.png
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "fixture_site.h"
#include "ui/school_monitor_app.h"
#include "ui_test_support.h"

using namespace quorvane;
using namespace quorvane::testing;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: ui_window_screenshot BEFORE.png AFTER.png [DURING.png]\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("windowsvista"));
  FixtureSite first("北方理工", 6);
  FixtureSite second("南方师范", 4);
  TempFolder output;

  QWidget root;
  SchoolMonitorApp app(&root);
  app.output_dir_var().set(output.qpath() + QStringLiteral("/school_media_output"));
  app.txt_entries()->setPlainText(QString::fromStdString(
      "北方理工大学 " + first.home() + "\n南方师范大学 " + second.home("localhost")));
  root.show();
  wait_until([] { return false; }, 1000);  // let the window settle on the display
  if (!root.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "ui_window_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }

  BoxCloser closer;
  if (argc == 4) {
    app.parallel_var().set(QStringLiteral("2"));
    first.hold();
    second.hold();
  }
  app.start_collect();
  if (argc == 4) {
    // Both schools' first pages are being fetched.
    wait_until([&] { return first.requests() > 0 && second.requests() > 0; }, 60000);
    wait_until([] { return false; }, 1500);
    if (!root.grab().save(QString::fromLocal8Bit(argv[3]))) {
      std::fprintf(stderr, "ui_window_screenshot: cannot write %s\n", argv[3]);
      return 1;
    }
    first.release();
    second.release();
  }
  if (!wait_until([&] { return !app.running(); }, 120000)) {
    std::fprintf(stderr, "ui_window_screenshot: the run did not end within two minutes\n");
    return 1;
  }
  wait_until([] { return false; }, 500);
  if (!root.grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "ui_window_screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  for (const ShownBox& box : closer.boxes()) {
    std::printf("box %s: %s\n", box.title.toStdString().c_str(), box.text.toStdString().c_str());
  }
  std::fflush(nullptr);
  std::_Exit(0);  // like the window itself: nothing left to wait for
}
