/*
 * Checks retry_after_wait against a fixed NOW, so that a date in the value gives an exact number
 * of seconds, while unusable text gives no wait.
 */
#include "engine/fetch/retry_after.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// 2026-12-17 10:00:00 UTC.
const auto NOW = std::chrono::system_clock::from_time_t(1797501600);

struct WaitCase {
  std::string value;
  std::optional<long long> seconds;
};

TEST(RetryAfterWait, ReadsSecondsAndHttpDates) {
  const WaitCase cases[] = {
      {"2", 2},
      {" 120 ", 120},
      {"0", 0},
      {"Thu, 17 Dec 2026 10:00:30 GMT", 30},
      {"Thursday, 17-Dec-26 10:01:00 GMT", 60},
      {"Thu Dec 17 10:00:05 2026", 5},
      {"Thu, 17 Dec 2026 09:00:00 GMT", 0},  // already past: no wait
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"soon", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const WaitCase& c : cases) {
    const std::optional<std::chrono::seconds> wait = retry_after_wait(c.value, NOW);
    // Ends the test on a mismatch, because the comparison below dereferences c.seconds whenever
    // wait holds a value.
    ASSERT_EQ(wait.has_value(), c.seconds.has_value()) << c.value;
    if (wait) {
      EXPECT_EQ(wait->count(), *c.seconds) << c.value;
    }
  }
}

}  // namespace
}  // namespace quorvane
