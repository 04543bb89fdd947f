// The line under the buttons that shows, while a run is active, where it stands: the school
// (i / N) and the sources being crawled, their figures so far (list pages read, articles opened,
// entries left unopened as older than the cut-off, opened pages that were no article; summed over
// the sources), the rows so far, the time elapsed, and a bar over the schools.
#pragma once

#include <chrono>

#include <QWidget>

#include "engine/run/run_progress.h"

class QLabel;
class QProgressBar;

namespace quorvane {

class ProgressPanel : public QWidget {
 public:
  explicit ProgressPanel(QWidget* parent);

  // Shows `progress` as of `now` (the elapsed time counts from the run's start).
  void show_progress(const RunProgress& progress,
                     std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

  QString school_text() const;
  QString source_text() const;
  QString counts_text() const;
  QString elapsed_text() const;
  int bar_value() const;
  int bar_maximum() const;

 private:
  QLabel* school_;
  QLabel* source_;
  QLabel* counts_;
  QLabel* elapsed_;
  QProgressBar* bar_;
};

}  // namespace quorvane
