#include "engine/fetch/retry_after.h"

#include <curl/curl.h>

#include <string>

#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

// A day's worth of seconds is more than any caller waits; longer numbers are not read.
constexpr std::size_t MAX_SECONDS_DIGITS = 9;

}  // namespace

std::optional<std::chrono::seconds> retry_after_wait(std::string_view value,
                                                     std::chrono::system_clock::time_point now) {
  const std::string text = trim_space(value);
  if (text.empty()) return std::nullopt;
  if (text.find_first_not_of("0123456789") == std::string::npos) {
    if (text.size() > MAX_SECONDS_DIGITS) return std::chrono::seconds(999999999);
    return std::chrono::seconds(std::stoll(text));
  }
  // libcurl reads the three date forms HTTP allows.
  const time_t when = curl_getdate(text.c_str(), nullptr);
  if (when == -1) return std::nullopt;
  const auto wait = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::from_time_t(when) - now);
  return wait.count() > 0 ? wait : std::chrono::seconds(0);
}

}  // namespace quorvane
