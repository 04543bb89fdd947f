/*
 * Turns clock readings and date texts into zone-less wall-clock times and does day arithmetic on
 * them. The time zone comes in once, when local_tm breaks down the present moment. After that the
 * work is plain calendar counting in which a day has 24 hours, so daylight-saving changes play no
 * part. Input that gives no usable date comes back as nullopt.
 */
#include "engine/core/local_clock.h"

#include <cstdio>
#include <ctime>

#include "engine/platform/local_time.h"

namespace quorvane {

using namespace std::chrono;

LocalDateTime local_now() {
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const std::tm tm = local_tm(seconds);
  // std::tm stops at whole seconds, so the fraction is taken from the same clock reading; a second
  // reading could belong to another second.
  auto micros = duration_cast<microseconds>(now.time_since_epoch()) % std::chrono::seconds(1);
  if (micros.count() < 0) micros += std::chrono::seconds(1);
  const year_month_day date{year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                            day(static_cast<unsigned>(tm.tm_mday))};
  return local_days(date) + hours(tm.tm_hour) + minutes(tm.tm_min) +
         std::chrono::seconds(tm.tm_sec) + micros;
}

std::optional<LocalDateTime> subtract_days(LocalDateTime now, long long days) {
  // floor rounds towards the past even before 1970, which keeps time_of_day within 0 to 24 hours.
  const local_days today = floor<std::chrono::days>(now);
  const auto time_of_day = now - today;
  const long long today_count = today.time_since_epoch().count();
  const long long first = local_days(year(1) / January / 1).time_since_epoch().count();
  const long long last = local_days(year(9999) / December / 31).time_since_epoch().count();
  // Compared without forming today - days, which could overflow for extreme inputs.
  if (days > 0 && days > today_count - first) return std::nullopt;
  // A negative count moves forward: from 9999-12-30 the difference is -1, so -1 passes and -2
  // gives nothing.
  if (days < 0 && days < today_count - last) return std::nullopt;
  const local_days target{std::chrono::days(today_count - days)};
  return target + time_of_day;
}

std::string ymd_of(local_days day) {
  const year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<LocalDateTime> parse_ymd_midnight(std::string_view ymd) {
  // Exactly four digits, "-", two digits, "-", two digits.
  if (ymd.size() != 10 || ymd[4] != '-' || ymd[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (size_t k = 0; k < lengths[p]; ++k) {
      const char c = ymd[starts[p] + k];
      if (c < '0' || c > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  const year_month_day date{year(parts[0]), month(static_cast<unsigned>(parts[1])),
                            day(static_cast<unsigned>(parts[2]))};
  // ok() refuses 2023-02-29 or month 13 but accepts year 0, hence the second test.
  if (!date.ok() || parts[0] < 1) return std::nullopt;
  return LocalDateTime(local_days(date));
}

}  // namespace quorvane
