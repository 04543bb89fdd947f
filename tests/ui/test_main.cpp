// One QApplication for every test of the window.
#include <gtest/gtest.h>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  // Discovery and plain runs have no display; the tests never need one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // Windows made without a settings file of their own keep their choices here, never in the
  // settings of the user who runs the tests.
  QTemporaryDir settings_home;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_home.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_home.path());
  return RUN_ALL_TESTS();
}
