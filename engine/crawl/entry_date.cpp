/*
 * Turns short text pieces into dates by matching a pattern, converting its digit groups with
 * number and passing them through real_date, which yields the date text or "". Full dates come
 * from date_piece and date_beside_title, and split_date joins parts spread over several pieces. A
 * month and day without a year stays a MonthDay until date_in_year_of picks the year, using
 * days_between to measure against an anchor date. The functions keep no state between calls except
 * their compiled patterns.
 */
#include "engine/crawl/entry_date.h"

#include <chrono>

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

// What may stand around a date in its own piece: a short label and brackets.
constexpr size_t LABEL_CHARS = 6;
constexpr size_t DATE_PIECE_CHARS = 40;

// These characters count as decoration: date_piece leaves them out of its label count, and
// unwrapped strips them from both ends. Separators such as '-' and '/' are included, so a dangling
// one does not spoil a match.
bool is_wrapper(char32_t c) {
  switch (c) {
    case U'[':
    case U']':
    case U'(':
    case U')':
    case U'（':
    case U'）':
    case U'【':
    case U'】':
    case U'〔':
    case U'〕':
    case U'<':
    case U'>':
    case U'|':
    case U'｜':
    case U':':
    case U'：':
    case U'/':
    case U'-':
    case U'—':
    case U'·':
    case U'•':
    case U'«':
    case U'»':
    case U'"':
    case U'“':
    case U'”':
      return true;
    default:
      return is_space(c);
  }
}

bool is_digit_char(char32_t c) {
  return digit_value(c) >= 0;
}

// The piece without wrappers at its ends.
std::string unwrapped(std::string_view piece) {
  // Works on code points because several wrappers take more than one byte in UTF-8. A piece made
  // of wrappers alone comes out empty.
  std::u32string chars = to_u32(piece);
  size_t begin = 0, end = chars.size();
  while (begin < end && is_wrapper(chars[begin])) ++begin;
  while (end > begin && is_wrapper(chars[end - 1])) --end;
  return to_utf8(std::u32string_view(chars).substr(begin, end - begin));
}

std::string two(int n) {
  std::string out = n < 10 ? "0" : "";
  out += std::to_string(n);
  return out;
}

// "" unless year, month and day make a real calendar date.
std::string real_date(int year, int month, int day) {
  // The patterns already demand 20xx, but date_in_year_of can ask for 1999 when its anchor lies in
  // 2000.
  if (year < 2000 || year > 2099) return {};
  return extract_date(std::to_string(year) + "-" + two(month) + "-" + two(day));
}

// Reads digits through digit_value, since \d in ICU also matches digits outside ASCII. A character
// that is no digit gives -1, which days_between checks for; an empty string gives 0.
int number(const std::string& digits) {
  int value = 0;
  for (char32_t c : to_u32(digits)) {
    const int d = digit_value(c);
    if (d < 0) return -1;
    value = value * 10 + d;
  }
  return value;
}

// Groups 0 to 2 hold a date with separators, groups 3 to 5 one written as eight digits: "20210415"
// gives 2021, 04 and 15. The groups of the form that did not match are empty, which is how
// date_piece tells them apart.
const Regex& full_date() {
  static const Regex pattern(
      R"((20\d{2})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?|(20\d{2})(\d{2})(\d{2}))");
  return pattern;
}

const Regex& clock_time() {
  static const Regex pattern(R"(\d{1,2}:\d{2}(:\d{2})?)");
  return pattern;
}

std::optional<MonthDay> as_month_day(int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // 2000 is a leap year: 02-29 stays possible until the year is known.
  if (real_date(2000, month, day).empty()) return std::nullopt;
  return MonthDay{month, day};
}

}  // namespace

std::string date_piece(std::string_view piece) {
  if (cp_length(piece) > DATE_PIECE_CHARS) return {};
  const auto match = full_date().find_first(piece);
  if (!match) return {};
  const size_t at = piece.find(match->whole);
  // A date glued to more digits is part of a longer number (an id, a phone number).
  if (at > 0 && is_digit_char(to_u32(piece.substr(at - 1, 1)).front())) return {};
  // The space keeps the text before and after the date from joining into a new number or time.
  std::string rest =
      std::string(piece.substr(0, at)) + " " + std::string(piece.substr(at + match->whole.size()));
  // The time goes first, because the loop below refuses a piece with digits left over. "2021-04-15
  // 10:30" passes for this reason.
  if (const auto time = clock_time().find_first(rest)) {
    rest.erase(rest.find(time->whole), time->whole.size());
  }
  size_t label = 0;
  for (char32_t c : to_u32(rest)) {
    if (is_wrapper(c)) continue;
    if (is_digit_char(c)) return {};
    ++label;
  }
  // "发布时间：2021.04.15" leaves four label characters, as the colon is a wrapper, and four is within
  // the limit of six.
  if (label > LABEL_CHARS) return {};
  const std::vector<std::string>& g = match->groups;
  if (!g[0].empty()) return real_date(number(g[0]), number(g[1]), number(g[2]));
  return real_date(number(g[3]), number(g[4]), number(g[5]));
}

std::string date_beside_title(std::string_view piece) {
  static const Regex trailing(
      R"([\s(（\[【]+(20\d{2})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?[\s)）\]】]*$)");
  static const Regex leading(
      R"(^[\s(（\[【]*(20\d{2})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?(?:[\s)）\]】|｜]+|$))");
  // The date at the end is tried first; a match that is no real date or leaves too little title
  // falls through to the date at the start. "[2020-12-31] 招生简章" has 17 characters, of which the
  // match takes 13, so the four that remain are just enough.
  for (const Regex* pattern : {&trailing, &leading}) {
    const auto match = pattern->find_first(piece);
    if (!match) continue;
    // The title must remain beside the date.
    if (cp_length(piece) - cp_length(match->whole) < 4) continue;
    const std::vector<std::string>& g = match->groups;
    if (std::string date = real_date(number(g[0]), number(g[1]), number(g[2])); !date.empty()) {
      return date;
    }
  }
  return {};
}

std::optional<MonthDay> month_day_piece(std::string_view piece) {
  static const Regex pattern(R"(^(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?$)");
  // The pattern is anchored at both ends, so brackets must come off first: "(04/13)" becomes
  // "04/13", then month 4 and day 13.
  const std::string core = unwrapped(piece);
  const auto match = pattern.find_first(core);
  if (!match) return std::nullopt;
  return as_month_day(number(match->groups[0]), number(match->groups[1]));
}

std::string split_date(const std::vector<std::string>& pieces) {
  static const Regex year_month(R"(^(20\d{2})\s*[-/.年]\s*(\d{1,2})\s*月?$)");
  static const Regex month_year(R"(^(\d{1,2})\s*[-/.]\s*(20\d{2})$)");
  static const Regex day(R"(^(\d{1,2})\s*日?$)");
  static const Regex year(R"(^(20\d{2})\s*年?$)");
  // A later piece of the same form overwrites an earlier one. "15" and "2021-04" fill d, y and m;
  // "04-15" and "2021" fill md and lone_year.
  int y = 0, m = 0, d = 0;
  std::optional<MonthDay> md;
  int lone_year = 0;
  for (const std::string& raw : pieces) {
    const std::string piece = unwrapped(raw);
    if (cp_length(piece) > 10) continue;
    if (auto found = year_month.find_first(piece)) {
      y = number(found->groups[0]);
      m = number(found->groups[1]);
    } else if (auto found_my = month_year.find_first(piece)) {
      m = number(found_my->groups[0]);
      y = number(found_my->groups[1]);
    } else if (auto found_year = year.find_first(piece)) {
      // Kept apart from y, which implies a known month: "2021" with "15" must not make a date.
      lone_year = number(found_year->groups[0]);
    } else if (auto found_day = day.find_first(piece)) {
      d = number(found_day->groups[0]);
    } else if (auto found_md = month_day_piece(piece)) {
      md = found_md;
    }
  }
  if (y > 0 && d > 0) {
    if (std::string date = real_date(y, m, d); !date.empty()) return date;
  }
  if (lone_year > 0 && md) return real_date(lone_year, md->month, md->day);
  return {};
}

std::string date_in_year_of(MonthDay month_day, std::string_view anchor) {
  const std::string anchor_date = extract_date(anchor);
  if (anchor_date.size() != 10) return {};
  const int year = number(anchor_date.substr(0, 4));
  // For 12-31 and the anchor 2021-01-05, the same year lies 360 days ahead and is refused, so
  // 2020-12-31 is returned. A year in which the day does not exist, as with 02-29, is passed over.
  for (int y : {year, year - 1}) {
    const std::string date = real_date(y, month_day.month, month_day.day);
    if (date.empty()) continue;
    const std::optional<long> ahead = days_between(anchor_date, date);
    if (ahead && *ahead <= 1) return date;
  }
  return {};
}

std::optional<long> days_between(std::string_view earlier, std::string_view later) {
  auto parse = [](std::string_view ymd) -> std::optional<std::chrono::sys_days> {
    if (ymd.size() != 10) return std::nullopt;
    const std::string text(ymd);
    const int y = number(text.substr(0, 4)), m = number(text.substr(5, 2)),
              d = number(text.substr(8, 2));
    const std::chrono::year_month_day date{std::chrono::year(y),
                                           std::chrono::month(static_cast<unsigned>(m)),
                                           std::chrono::day(static_cast<unsigned>(d))};
    // The sign tests catch what number could not read; a year of -1 would pass ok(), as chrono
    // allows negative years.
    if (y < 0 || m < 0 || d < 0 || !date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
  };
  const auto a = parse(earlier), b = parse(later);
  if (!a || !b) return std::nullopt;
  // Negative when the second date comes first, which date_in_year_of accepts as not ahead.
  return static_cast<long>((*b - *a).count());
}

}  // namespace quorvane
