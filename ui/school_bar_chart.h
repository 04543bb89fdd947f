// The 汇总 tab's chart: articles per school as horizontal bars, the most first, drawn with
// QPainter; a quiet school's bar takes the quiet colour.
#pragma once

#include <vector>

#include <QWidget>

#include "export/summaries.h"

namespace quorvane {

class SchoolBarChart : public QWidget {
 public:
  explicit SchoolBarChart(QWidget* parent = nullptr);

  void set_rows(const std::vector<SchoolSummaryRow>& rows, long long quiet_days);
  // The schools as drawn, top to bottom.
  const std::vector<SchoolSummaryRow>& bars() const { return bars_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int bar_pitch() const;
  std::vector<SchoolSummaryRow> bars_;
  long long quiet_days_ = 0;
};

}  // namespace quorvane
