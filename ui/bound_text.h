// A text value that controls show and edit: every change from either side reaches the other,
// and `changed` tells anyone else who keeps a copy.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

namespace quorvane {

class LooseSpinBox;

class BoundText : public QObject {
  Q_OBJECT

 public:
  explicit BoundText(QString initial = {}, QObject* parent = nullptr);

  const QString& get() const { return text_; }
  // Emits `changed` only when the text really differs, so two-way bindings do not loop.
  void set(const QString& text);

 signals:
  void changed(const QString& text);

 private:
  QString text_;
};

// Two-way: the edit shows the value, and every edit (typing, pasting, setText) updates it.
void bind(BoundText& value, QLineEdit* edit);
void bind(BoundText& value, LooseSpinBox* spin);
// One-way: the label shows the value.
void bind(BoundText& value, QLabel* label);

}  // namespace quorvane
