// The window's choices kept from one session to the next: in the user's settings (QSettings under
// the application's organisation and name), or in an INI file of the caller's choosing.
#pragma once

#include <memory>

#include <QString>

class QSettings;

namespace quorvane {

class WindowSettings {
 public:
  // An empty `file`: the user's settings.
  explicit WindowSettings(const QString& file = {});
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // The "共享数据库" field's text.
  QString shared_database() const;
  // Written at once, so a crash loses no choice. Never called with a password in the text.
  void set_shared_database(const QString& text);

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace quorvane
