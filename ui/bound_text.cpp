/*
 * Keeps a text and its controls in step through signals: a control's edit goes to BoundText::set,
 * whose `changed` signal then updates the other bound controls. Each bind shows the current value
 * before it connects.
 */
#include "ui/bound_text.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/loose_spin_box.h"

namespace quorvane {

BoundText::BoundText(QString initial, QObject* parent)
    : QObject(parent), text_(std::move(initial)) {}

void BoundText::set(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit changed(text_);
}

void bind(BoundText& value, QLineEdit* edit) {
  edit->setText(value.get());
  QObject::connect(edit, &QLineEdit::textChanged, &value, &BoundText::set);
  QObject::connect(&value, &BoundText::changed, edit, [edit](const QString& text) {
    // While the user types, `changed` comes back to the edit it started from; setText there would
    // move the cursor to the end.
    if (edit->text() != text) edit->setText(text);
  });
}

void bind(BoundText& value, LooseSpinBox* spin) {
  spin->set_text(value.get());
  QObject::connect(spin, &LooseSpinBox::text_changed, &value, &BoundText::set);
  QObject::connect(&value, &BoundText::changed, spin, [spin](const QString& text) {
    if (spin->text() != text) spin->set_text(text);
  });
}

void bind(BoundText& value, QLabel* label) {
  label->setText(value.get());
  QObject::connect(&value, &BoundText::changed, label, &QLabel::setText);
}

}  // namespace quorvane
