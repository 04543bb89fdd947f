/*
 * Paints the chart from a sorted private copy of the rows, so the caller's rows keep their order.
 * set_rows stores that copy and the day threshold, then asks for a new layout and a repaint;
 * paintEvent later draws from those two members. sizeHint and paintEvent both measure in
 * bar_pitch, so the height asked for matches what is drawn.
 */
#include "ui/school_bar_chart.h"

#include <algorithm>

#include <QPainter>

#include "ui/school_summary_model.h"

namespace quorvane {

namespace {

constexpr int MARGIN = 8;
constexpr int NAME_WIDTH = 160;
constexpr int COUNT_WIDTH = 48;
constexpr const char* BAR_COLOUR = "#4a7fc1";
constexpr const char* QUIET_BAR_COLOUR = "#e8893a";

QString to_qstring(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SchoolBarChart::SchoolBarChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("school_bar_chart"));
  setAutoFillBackground(true);
}

void SchoolBarChart::set_rows(const std::vector<SchoolSummaryRow>& rows, long long quiet_days) {
  bars_ = rows;
  // Stable: schools with the same count keep their name order, as in the workbook's chart.
  std::stable_sort(bars_.begin(), bars_.end(),
                   [](const auto& a, const auto& b) { return a.article_count > b.article_count; });
  quiet_days_ = quiet_days;
  // The preferred height depends on the number of bars, so the layout has to be told; update()
  // alone would only repaint within the old size.
  updateGeometry();
  update();
}

int SchoolBarChart::bar_pitch() const {
  // The 6 extra pixels are the gap between bars: paintEvent insets each bar by 3 above and 3
  // below.
  return fontMetrics().height() + 6;
}

QSize SchoolBarChart::sizeHint() const {
  const int rows = static_cast<int>(bars_.size()) + 2;  // the title and the key above the bars
  return {NAME_WIDTH + COUNT_WIDTH + 240, 2 * MARGIN + rows * bar_pitch()};
}

void SchoolBarChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int pitch = bar_pitch();
  const QColor quiet_colour{QLatin1String(QUIET_BAR_COLOUR)};
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(MARGIN, MARGIN, width() - 2 * MARGIN, pitch), Qt::AlignVCenter,
                   QStringLiteral("各校文章数"));
  if (bars_.empty()) {
    painter.drawText(QRect(MARGIN, MARGIN + pitch, width() - 2 * MARGIN, pitch), Qt::AlignVCenter,
                     QStringLiteral("暂无数据"));
    return;
  }
  const QRect key(MARGIN, MARGIN + pitch + pitch / 4, pitch / 2, pitch / 2);
  painter.fillRect(key, quiet_colour);
  painter.drawText(QRect(key.right() + 6, MARGIN + pitch, width(), pitch), Qt::AlignVCenter,
                   QStringLiteral("超过 %1 天未发布").arg(quiet_days_));

  // Starting at 1 keeps the division below defined when every count is zero.
  long long most = 1;
  for (const SchoolSummaryRow& bar : bars_) most = std::max(most, bar.article_count);
  const int bar_left = MARGIN + NAME_WIDTH;
  // The floor of 1 keeps bar lengths from going negative in a window narrower than the fixed
  // columns.
  const int span = std::max(1, width() - bar_left - COUNT_WIDTH - MARGIN);
  int top = MARGIN + 2 * pitch;
  for (const SchoolSummaryRow& bar : bars_) {
    const QString name =
        fontMetrics().elidedText(to_qstring(bar.school_name), Qt::ElideRight, NAME_WIDTH - 6);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(MARGIN, top, NAME_WIDTH - 6, pitch), Qt::AlignVCenter | Qt::AlignRight,
                     name);
    // At the hinted width of 456 the span is 456 - 168 - 48 - 8 = 232, so 10 articles against a
    // most of 40 give 232 * 10 / 40 = 58 pixels; fractions are cut off.
    const int length =
        static_cast<int>(static_cast<double>(span) * static_cast<double>(bar.article_count) /
                         static_cast<double>(most));
    painter.fillRect(QRect(bar_left, top + 3, length, pitch - 6),
                     bar.quiet ? quiet_colour : QColor(QLatin1String(BAR_COLOUR)));
    painter.drawText(QRect(bar_left + length + 4, top, COUNT_WIDTH, pitch), Qt::AlignVCenter,
                     QString::number(bar.article_count));
    top += pitch;
  }
}

}  // namespace quorvane
