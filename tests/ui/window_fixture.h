// A window with its controller and a stand-in run starter, plus ways to press its buttons and
// read what it shows.
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "ui/loose_spin_box.h"
#include "ui/school_monitor_app.h"
#include "ui_test_support.h"

namespace quorvane::testing {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : app(std::make_unique<SchoolMonitorApp>(&root, runs.starter())) {}

  QPushButton* button(const QString& text) {
    for (QPushButton* candidate : root.findChildren<QPushButton*>()) {
      if (candidate->text() == text) return candidate;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  void press(const QString& text) {
    if (QPushButton* target = button(text)) target->click();
  }
  LooseSpinBox* spin(const char* name) {
    return root.findChild<LooseSpinBox*>(QLatin1String(name));
  }
  QLineEdit* folder_entry() {
    return root.findChild<QLineEdit*>(QStringLiteral("output_dir_entry"));
  }
  QString status_shown() { return root.findChild<QLabel*>(QStringLiteral("status"))->text(); }
  QString log_shown() { return app->txt_log()->toPlainText(); }
  int table_rows() { return app->tree()->model()->rowCount(); }
  void type_entries(const QString& text) { app->txt_entries()->setPlainText(text); }

  // Puts rows on the result queue as a run would, and lets the pump show them.
  void deliver_rows(int first, int count) {
    for (int n = first; n < first + count; ++n) {
      app->channel().put_event(RunEvent::row(sample_record(n)));
    }
    app->poll_queues();
  }

  QWidget root;
  FakeRuns runs;
  std::unique_ptr<SchoolMonitorApp> app;
};

}  // namespace quorvane::testing
