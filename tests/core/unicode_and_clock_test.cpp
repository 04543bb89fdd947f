#include <gtest/gtest.h>

#include "engine/core/icu_regex.h"
#include "engine/core/local_clock.h"
#include "engine/core/unicode_text.h"

namespace quorvane {
namespace {

TEST(UnicodeText, WhitespaceSetIsExact) {
  const char32_t spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x85,
                             0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F,
                             0x205F, 0x3000};
  for (char32_t c : spaces) EXPECT_TRUE(is_space(c)) << std::hex << static_cast<unsigned>(c);
  const char32_t others[] = {0x08, 0x0E, 0x1B, 0x21, 0x84, 0x180E, 0x200B, 0xFEFF, 0x3001};
  for (char32_t c : others) EXPECT_FALSE(is_space(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(UnicodeText, CountsAndCutsCodePoints) {
  EXPECT_EQ(cp_length("a中😀"), 3u);
  EXPECT_EQ(cp_prefix("a中😀b", 3), "a中😀");
  EXPECT_EQ(cp_prefix("ab", 5), "ab");
  EXPECT_EQ(cp_length("\xff\xfe"), 2u);  // ill-formed bytes count one each
  EXPECT_EQ(to_utf8(to_u32("a\xe4\xb8")), "a\ufffd");
}

TEST(UnicodeText, LowerCasesFully) {
  EXPECT_EQ(to_lower_full("İSTANBUL"), "i̇stanbul");
  EXPECT_EQ(to_lower_full("ABC中文"), "abc中文");
  EXPECT_EQ(to_lower_full("ΣΑΣ"), "σας");
}

TEST(UnicodeText, DigitValuesOfAllScripts) {
  EXPECT_EQ(digit_value(U'7'), 7);
  EXPECT_EQ(digit_value(U'７'), 7);
  EXPECT_EQ(digit_value(U'٣'), 3);
  EXPECT_EQ(digit_value(U'²'), -1);
  EXPECT_EQ(digit_value(U'a'), -1);
}

TEST(UnicodeText, SplitsLinesKeepingEmptyOnes) {
  EXPECT_EQ(split_lines("a\r\nb\n\nc\u2029d"),
            (std::vector<std::string>{"a", "b", "", "c", "d"}));
  EXPECT_EQ(split_lines("a\r\r\nb"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(UnicodeText, OrdersByCodePoint) {
  EXPECT_TRUE(cp_less("", "a"));
  EXPECT_TRUE(cp_less("ab", "abc"));
  EXPECT_TRUE(cp_less("z", "中"));
  EXPECT_TRUE(cp_less("\uffff", "😀"));  // astral after the whole BMP, unlike UTF-16 order
  EXPECT_FALSE(cp_less("b", "a"));
}

TEST(Regex, UsesTheToolsWhitespaceAndDigits) {
  const Regex r("a\\s+(\\d+)");
  const auto m = r.find_first("xa\x1f\u3000１２3");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->groups.at(0), "１２3");
  EXPECT_FALSE(r.search("a\u200b1"));
  const Regex ci("hits?\\s*[:=]\\s*(\\d+)", true);
  EXPECT_EQ(ci.find_all("HITS = 7, hit:8").size(), 2u);
  EXPECT_THROW(Regex("(unclosed"), std::logic_error);
}

TEST(LocalClock, SubtractsCalendarDaysAtSameWallClock) {
  using namespace std::chrono;
  const LocalDateTime start = local_days(2024y / March / 31) + 10h + 5min + 7s + 123us;
  const auto cutoff = subtract_days(start, 30);
  ASSERT_TRUE(cutoff.has_value());
  EXPECT_EQ(*cutoff, local_days(2024y / March / 1) + 10h + 5min + 7s + 123us);
  EXPECT_EQ(*subtract_days(start, -1), local_days(2024y / April / 1) + 10h + 5min + 7s + 123us);
  EXPECT_EQ(*subtract_days(start, 0), start);
}

TEST(LocalClock, RefusesCutoffsOutsideTheCalendar) {
  using namespace std::chrono;
  const LocalDateTime start = local_days(2024y / March / 31) + 10h;
  EXPECT_FALSE(subtract_days(start, 5'000'000).has_value());
  EXPECT_FALSE(subtract_days(start, -5'000'000).has_value());
  EXPECT_FALSE(subtract_days(start, std::numeric_limits<long long>::max()).has_value());
  EXPECT_FALSE(subtract_days(start, std::numeric_limits<long long>::min()).has_value());
  const LocalDateTime first_day = local_days(1y / January / 1) + 10h;
  EXPECT_TRUE(subtract_days(first_day, 0).has_value());
  EXPECT_FALSE(subtract_days(first_day, 1).has_value());
}

TEST(LocalClock, ParsesAndWritesDays) {
  using namespace std::chrono;
  EXPECT_EQ(parse_ymd_midnight("2024-02-29"), LocalDateTime(local_days(2024y / February / 29)));
  EXPECT_FALSE(parse_ymd_midnight("2023-02-29").has_value());
  EXPECT_FALSE(parse_ymd_midnight("2024-3-5").has_value());
  EXPECT_FALSE(parse_ymd_midnight("").has_value());
  // Written back as read, zero-padded, early years included.
  EXPECT_EQ(ymd_of(local_days(2024y / February / 29)), "2024-02-29");
  EXPECT_EQ(ymd_of(local_days(year(33) / March / 5)), "0033-03-05");
}

}  // namespace
}  // namespace quorvane
