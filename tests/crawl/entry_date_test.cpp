#include "engine/crawl/entry_date.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct PieceCase {
  const char* piece;
  const char* date;
};

TEST(EntryDate, APieceThatIsADateWithALabelOrBrackets) {
  const PieceCase cases[] = {
      {"2021-04-15", "2021-04-15"},
      {"[2021-04-15]", "2021-04-15"},
      {"（2021年4月5日）", "2021-04-05"},
      {"发布时间：2021.04.15", "2021-04-15"},
      {"2021-04-15 09:32", "2021-04-15"},
      {"20210415", "2021-04-15"},
      // A title that mentions a date is no date piece.
      {"关于2021年4月15日放假安排的通知", ""},
      // A date glued to more digits is a number.
      {"32021-04-15", ""},
      {"2021-02-30", ""},
      {"第12期", ""},
  };
  for (const PieceCase& c : cases) EXPECT_EQ(date_piece(c.piece), c.date) << c.piece;
}

TEST(EntryDate, ADateBesideATitleIsSetApartBySpaceOrBrackets) {
  const PieceCase cases[] = {
      {"市实验高中举行宣讲会(2020-12-31)", "2020-12-31"},
      {"市实验高中举行宣讲会 2020-12-31", "2020-12-31"},
      {"[2020-12-31] 市实验高中举行宣讲会", "2020-12-31"},
      {"2020-12-31 市实验高中举行宣讲会", "2020-12-31"},
      // Inside the title's words it belongs to the title.
      {"2020年12月8日岚皋县教育体育报道", ""},
      {"关于2021年1月1日放假的通知", ""},
      // A date alone has no title beside it.
      {"(2020-12-31)", ""},
  };
  for (const PieceCase& c : cases) EXPECT_EQ(date_beside_title(c.piece), c.date) << c.piece;
}

TEST(EntryDate, MonthAndDayAlone) {
  ASSERT_TRUE(month_day_piece("04/13").has_value());
  EXPECT_EQ(month_day_piece("[12-31]")->month, 12);
  EXPECT_EQ(month_day_piece("12月31日")->day, 31);
  EXPECT_EQ(month_day_piece("02-29")->day, 29);  // possible until the year is known
  EXPECT_FALSE(month_day_piece("13-01").has_value());
  EXPECT_FALSE(month_day_piece("9.23-9.29").has_value());
  EXPECT_FALSE(month_day_piece("一周菜单").has_value());
}

TEST(EntryDate, ADayAndAYearMonthSetApart) {
  EXPECT_EQ(split_date({"15", "2021-04"}), "2021-04-15");
  EXPECT_EQ(split_date({"2021.04", "15日"}), "2021-04-15");
  EXPECT_EQ(split_date({"04-15", "2021"}), "2021-04-15");
  EXPECT_EQ(split_date({"31", "2021-02"}), "");
  EXPECT_EQ(split_date({"标题", "15"}), "");
}

TEST(EntryDate, AMonthAndDayTakeTheLatestYearThatIsNotAfterTheAnchor) {
  EXPECT_EQ(date_in_year_of({4, 13}, "2021-04-15"), "2021-04-13");
  EXPECT_EQ(date_in_year_of({4, 16}, "2021-04-15"), "2021-04-16");  // a day ahead is allowed
  EXPECT_EQ(date_in_year_of({11, 30}, "2021-04-15"), "2020-11-30");
  EXPECT_EQ(date_in_year_of({2, 29}, "2021-04-15"), "2020-02-29");  // 2021 has none
  EXPECT_EQ(date_in_year_of({2, 29}, "2020-04-15"), "2020-02-29");
  EXPECT_EQ(date_in_year_of({4, 13}, ""), "");
}

TEST(EntryDate, DaysBetween) {
  EXPECT_EQ(days_between("2020-12-31", "2021-01-01"), 1);
  EXPECT_EQ(days_between("2021-01-01", "2020-12-31"), -1);
  EXPECT_FALSE(days_between("", "2021-01-01").has_value());
  EXPECT_FALSE(days_between("2021-02-30", "2021-03-01").has_value());
}

}  // namespace
}  // namespace quorvane
