// Takes pictures of the window's 汇总 tab during a run (two schools done, the third one's site
// holding its pages) and after it, against loopback school sites; one school last published 20
// days ago and is marked quiet:
//   ui_summary_screenshot DURING.png AFTER.png
// Meant for a virtual display with a CJK font installed:
//   xvfb-run -a -s "-screen 0 1400x900x24" ui_summary_screenshot during.png after.png
#include <cstdio>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

#include "fixture_site.h"
#include "ui/school_monitor_app.h"
#include "ui_test_support.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

bool save(QWidget& root, const char* path) {
  if (root.grab().save(QString::fromLocal8Bit(path))) return true;
  std::fprintf(stderr, "ui_summary_screenshot: cannot write %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ui_summary_screenshot DURING.png AFTER.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("windowsvista"));
  FixtureSite first("北方理工", 8, 1);
  FixtureSite quiet("南方师范", 6, 20);
  FixtureSite third("东湖中学", 10, 0);
  FixtureSite empty("西岭小学", 0);
  TempFolder output;

  QWidget root;
  SchoolMonitorApp app(&root);
  app.output_dir_var().set(output.qpath() + QStringLiteral("/school_media_output"));
  app.txt_entries()->setPlainText(
      QString::fromStdString("北方理工大学 " + first.home() + "\n南方师范大学 " + quiet.home() +
                             "\n东湖中学 " + third.home() + "\n西岭小学 " + empty.home()));
  app.result_tabs()->setCurrentIndex(1);
  root.show();
  wait_until([] { return false; }, 1000);

  BoxCloser closer;
  third.hold();
  app.start_collect();
  wait_until([&] { return third.requests() > 0; }, 60000);
  wait_until([] { return false; }, 1500);
  if (!save(root, argv[1])) return 1;
  third.release();
  if (!wait_until([&] { return !app.running(); }, 120000)) {
    std::fprintf(stderr, "ui_summary_screenshot: the run did not end within two minutes\n");
    return 1;
  }
  wait_until([] { return false; }, 500);
  if (!save(root, argv[2])) return 1;
  std::fflush(nullptr);
  std::_Exit(0);  // like the window itself: nothing left to wait for
}
