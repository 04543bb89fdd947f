// The date a list shows beside one of its entries, read as a person reads it: a date standing
// on its own ("2021-04-15", "[2021年04月15日]", "发布时间：2021.04.15"), a month and day only
// ("04/13", "12-31", "12月31日") whose year the rest of the page gives, or a day and a
// year-month set apart ("15" over "2021-04").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct MonthDay {
  int month = 0;
  int day = 0;
};

// The date of a text piece that holds little else than a date: a few label characters
// ("发布时间：", "日期") and brackets may stand around it. "" when the piece says more than that.
std::string date_piece(std::string_view piece);

// The date a title piece ends with or begins with, set apart from the title's words by a space
// or brackets: "标题（2020-12-31）", "标题 2020-12-31", "[2020-12-31] 标题". "" when the piece
// has no date so placed (a date inside the title's words is the title's).
std::string date_beside_title(std::string_view piece);

// A piece that is a month and a day only, without a year.
std::optional<MonthDay> month_day_piece(std::string_view piece);

// A date written over several short pieces of one entry, such as "15" and "2021-04", or "04-15"
// and "2021". "" when the pieces do not make one real date.
std::string split_date(const std::vector<std::string>& pieces);

// The month and day in the latest year that does not put them after `anchor` ("YYYY-MM-DD",
// the newest full date the page shows, or today) by more than a day: lists show the current
// year's entries without a year.
std::string date_in_year_of(MonthDay month_day, std::string_view anchor);

// Days from `earlier` to `later`, both "YYYY-MM-DD"; nothing when either is not a date.
std::optional<long> days_between(std::string_view earlier, std::string_view later);

}  // namespace quorvane
