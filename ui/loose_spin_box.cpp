/*
 * Typed text and arrow steps meet in the line edit, which holds the only value. Each step parses
 * the current text, moves the number and writes the result back, and the arrows' enabled state is
 * worked out from the same text. Text that has been typed stays untouched until a step replaces
 * it.
 */
#include "ui/loose_spin_box.h"

#include <algorithm>

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "engine/core/whole_number.h"

namespace quorvane {

LooseSpinBox::LooseSpinBox(int minimum, int maximum, int width_chars, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), width_chars_(width_chars) {
  connect(lineEdit(), &QLineEdit::textChanged, this, &LooseSpinBox::text_changed);
}

void LooseSpinBox::set_text(const QString& text) {
  lineEdit()->setText(text);
}

void LooseSpinBox::stepBy(int steps) {
  const std::optional<long long> current = parse_whole_number(text().toStdString());
  long long next = minimum_;
  // A number outside the range lands on the nearest bound: with a range of 1 to 100, stepping 1000
  // down gives 999, held to 100.
  if (current) next = std::clamp<long long>(*current + steps, minimum_, maximum_);
  set_text(QString::number(next));
  lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled LooseSpinBox::stepEnabled() const {
  const std::optional<long long> current = parse_whole_number(text().toStdString());
  // Either arrow turns such text into the minimum, so both stay usable.
  if (!current) return StepUpEnabled | StepDownEnabled;
  StepEnabled enabled = StepNone;
  if (*current < maximum_) enabled |= StepUpEnabled;
  if (*current > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

QSize LooseSpinBox::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  // Room for `width_chars_` digits plus the line edit's own text margins.
  const QSize content(metrics.horizontalAdvance(QString(width_chars_, u'0')) + 4,
                      lineEdit()->sizeHint().height());
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize LooseSpinBox::minimumSizeHint() const {
  return sizeHint();
}

}  // namespace quorvane
