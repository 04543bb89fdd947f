// A spin box whose arrows step by one within a range, but whose typed text is kept exactly as
// typed: the number is read only when a run starts, so 0, 1000 or letters reach that reading.
// QSpinBox rewrites such text to its range on every edit, hence this small replacement.
#pragma once

#include <QAbstractSpinBox>

namespace quorvane {

class LooseSpinBox : public QAbstractSpinBox {
  Q_OBJECT

 public:
  LooseSpinBox(int minimum, int maximum, int width_chars, QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  void set_text(const QString& text);

  // Text that is a number moves by `steps` and is held to the range; other text becomes the
  // minimum.
  void stepBy(int steps) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void text_changed(const QString& text);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int minimum_;
  int maximum_;
  int width_chars_;
};

}  // namespace quorvane
