// One QApplication for every test of the window.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  // Discovery and plain runs have no display; the tests never need one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
