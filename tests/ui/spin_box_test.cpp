// The number fields: arrows step within the range, typed text stays as typed.
#include <QLineEdit>
#include <QTest>

#include "ui/loose_spin_box.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct StepCase {
  const char* text;
  int steps;
  const char* expected;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, ArrowsStepByOneWithinTheRange) {
  LooseSpinBox box(1, 365, 8);
  box.set_text(QString::fromUtf8(GetParam().text));
  box.stepBy(GetParam().steps);
  EXPECT_EQ(box.text(), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, StepTest,
                         ::testing::Values(StepCase{"30", 1, "31"}, StepCase{"30", -1, "29"},
                                           StepCase{"365", 1, "365"}, StepCase{"1", -1, "1"},
                                           StepCase{"1000", -1, "365"}, StepCase{"0", 1, "1"},
                                           StepCase{"abc", 1, "1"}, StepCase{" 7 ", 1, "8"},
                                           // The typed text reaches the number rule as UTF-8.
                                           StepCase{"\u300012\u3000", 1, "13"},
                                           StepCase{"１２", 1, "1"}));

TEST(LooseSpinBox, UpArrowKeyStepsAndIsBlockedAtTheMaximum) {
  LooseSpinBox box(10, 500, 8);
  box.set_text(QStringLiteral("499"));
  box.show();
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(box.text(), QStringLiteral("500"));
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(box.text(), QStringLiteral("500"));
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.text(), QStringLiteral("499"));
}

TEST(LooseSpinBox, TypedTextIsKeptThroughEditingAndFocusLoss) {
  for (const char* typed : {"0", "1000", "abc", "3.5", ""}) {
    LooseSpinBox box(1, 365, 8);
    box.set_text(QStringLiteral("30"));
    box.show();
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, QString::fromLatin1(typed));
    QTest::keyClick(&box, Qt::Key_Return);
    box.clearFocus();
    EXPECT_EQ(box.text(), QString::fromLatin1(typed)) << typed;
  }
}

TEST(LooseSpinBox, ReportsEveryTextChange) {
  LooseSpinBox box(1, 100, 8);
  QStringList seen;
  QObject::connect(&box, &LooseSpinBox::text_changed, [&](const QString& text) { seen << text; });
  box.set_text(QStringLiteral("5"));
  box.stepBy(1);
  EXPECT_EQ(seen, QStringList({"5", "6"}));
}

}  // namespace
}  // namespace quorvane
