/*
 * Keeps one text value in a QSettings store picked at construction.
 */
#include "ui/window_settings.h"

#include <QSettings>

namespace quorvane {

namespace {

const QString SHARED_DATABASE_KEY = QStringLiteral("run/shared_database");

}  // namespace

WindowSettings::WindowSettings(const QString& file)
    : settings_(file.isEmpty() ? std::make_unique<QSettings>()
                               : std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// Defined here because unique_ptr's deleter needs the complete QSettings, which the header just
// forward-declares.
WindowSettings::~WindowSettings() = default;

// A key not yet written reads as an empty string.
QString WindowSettings::shared_database() const {
  return settings_->value(SHARED_DATABASE_KEY).toString();
}

void WindowSettings::set_shared_database(const QString& text) {
  settings_->setValue(SHARED_DATABASE_KEY, text);
  settings_->sync();
}

}  // namespace quorvane
