// Local wall-clock date and time without a time zone, as the run's cut-off uses it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// The local date and time now, at microsecond precision.
LocalDateTime local_now();

// `now` minus `days` calendar days at the same wall-clock time; nothing when the result falls
// outside the years 1..9999.
std::optional<LocalDateTime> subtract_days(LocalDateTime now, long long days);

// The day as "YYYY-MM-DD".
std::string ymd_of(std::chrono::local_days day);

// "YYYY-MM-DD" read as 00:00 local time; nothing when it is not a real date in that form.
std::optional<LocalDateTime> parse_ymd_midnight(std::string_view ymd);

}  // namespace quorvane
