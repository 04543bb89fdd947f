// The one UTF-8 decoder and encoder, and the code-point readers built on it.
#include "engine/core/utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/unicode_text.h"

namespace quorvane {
namespace {

// Every step of reading `text`, as "U+XXXX/length", "bad/length" or "surrogate/length".
std::vector<std::string> steps_of(std::string_view text) {
  std::vector<std::string> steps;
  // The loop header has no increment, because each pass moves on by the length of the step it just
  // read. For the bytes E4 B8 41 the steps start at 0 and 2, and i reaches 3 and ends the loop. A
  // step of length zero would hang the test.
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = read_utf8(text, i);
    char shown[32];
    switch (step.kind) {
      case Utf8Step::Kind::code_point:
        std::snprintf(shown, sizeof shown, "U+%04X/%zu", static_cast<unsigned>(step.value),
                      step.length);
        break;
      case Utf8Step::Kind::ill_formed:
        // The shown text leaves out the value of a failed step, so the replacement character is
        // checked here. It has to be EXPECT, since ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(step.value, 0xFFFDu);
        std::snprintf(shown, sizeof shown, "bad/%zu", step.length);
        break;
      case Utf8Step::Kind::surrogate:
        EXPECT_EQ(step.value, 0xFFFDu);
        std::snprintf(shown, sizeof shown, "surrogate/%zu", step.length);
        break;
    }
    steps.emplace_back(shown);
    i += step.length;
  }
  return steps;
}

// The bytes are built from a plain literal, which ends at its first NUL, so a case holding byte 00
// would be cut short without notice.
struct StepCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> steps;
};

class Utf8StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(Utf8StepTest, ReadsCodePointsAndMaximalIllFormedSubparts) {
  EXPECT_EQ(steps_of(GetParam().bytes), GetParam().steps);
}

// A bad step covers the longest start of a valid sequence. E4 B8 could still become a character,
// so it is one step of two bytes. F4 allows only 80 to 8F next, so F4 90 80 80 gives four steps of
// one byte. A surrogate is reported only when all three of its bytes are there, so ED A0 alone
// gives two bad steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8StepTest,
    ::testing::Values(
        StepCase{"ascii", "A\x7F", {"U+0041/1", "U+007F/1"}},
        StepCase{"two_byte_bounds", "\xC2\x80\xDF\xBF", {"U+0080/2", "U+07FF/2"}},
        StepCase{"three_byte_bounds", "\xE0\xA0\x80\xEF\xBF\xBF", {"U+0800/3", "U+FFFF/3"}},
        StepCase{
            "four_byte_bounds", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {"U+10000/4", "U+10FFFF/4"}},
        StepCase{"chinese", "中", {"U+4E2D/3"}},
        StepCase{"last_before_surrogates", "\xED\x9F\xBF", {"U+D7FF/3"}},
        StepCase{"overlong_two_byte", "\xC0\xAF", {"bad/1", "bad/1"}},
        StepCase{"overlong_three_byte", "\xE0\x80\xAF", {"bad/1", "bad/1", "bad/1"}},
        StepCase{"beyond_u10ffff", "\xF4\x90\x80\x80", {"bad/1", "bad/1", "bad/1", "bad/1"}},
        StepCase{"never_a_lead_byte", "\xF5\xFF\xFE", {"bad/1", "bad/1", "bad/1"}},
        StepCase{"lone_continuation", "\x80\xBF", {"bad/1", "bad/1"}},
        StepCase{"cut_at_the_end", "\xE4\xB8", {"bad/2"}},
        StepCase{"cut_four_byte", "\xF0\x9F\x98", {"bad/3"}},
        StepCase{"breaking_byte_starts_the_next_step",
                 "\xE4\xB8"
                 "A",
                 {"bad/2", "U+0041/1"}},
        StepCase{"encoded_surrogates", "\xED\xA0\x80\xED\xBF\xBF", {"surrogate/3", "surrogate/3"}},
        StepCase{"cut_surrogate", "\xED\xA0", {"bad/1", "bad/1"}},
        // The example of the Unicode standard (table 3-8): a, 3 bad, b, bad, c, 2 bad, d.
        StepCase{"unicode_example",
                 "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                 {"U+0061/1", "bad/3", "bad/2", "bad/1", "U+0062/1", "bad/1", "U+0063/1", "bad/1",
                  "bad/1", "U+0064/1"}}),
    [](const ::testing::TestParamInfo<StepCase>& param_info) {
      return std::string(param_info.param.label);
    });

TEST(Utf8, CodePointReadersGiveOneReplacementPerMaximalIllFormedSubpart) {
  // An encoded surrogate is three subparts of one byte each for every reader but the writers'.
  EXPECT_EQ(to_u32("a\xED\xA0\x80"
                   "b"),
            U"a\uFFFD\uFFFD\uFFFDb");
  EXPECT_EQ(to_u32("\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"),
            U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd");
  // Three replacements for ED A0 80 and one for the Chinese character make four.
  EXPECT_EQ(cp_length("\xED\xA0\x80中"), 4u);
}

TEST(Utf8, EncodesScalarValuesAndReplacesTheRest) {
  const auto encoded = [](char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
  };
  EXPECT_EQ(encoded(U'A'), "A");
  EXPECT_EQ(encoded(0x7FF), "\xDF\xBF");
  EXPECT_EQ(encoded(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(encoded(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(encoded(0x10000), "\xF0\x90\x80\x80");
  EXPECT_EQ(encoded(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(encoded(0xD800), "\uFFFD");
  EXPECT_EQ(encoded(0xDFFF), "\uFFFD");
  EXPECT_EQ(encoded(0x110000), "\uFFFD");
}

TEST(Utf8, EveryScalarValueSurvivesARoundTrip) {
  std::string out;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are written as U+FFFD and would read back as that value, so the loop jumps from
    // D7FF to E000.
    if (c == 0xD800) c = 0xE000;
    // append_utf8 adds to the end, and the read below starts at 0, so leftovers would be read in
    // place of c.
    out.clear();
    append_utf8(out, c);
    const Utf8Step step = read_utf8(out, 0);
    ASSERT_EQ(step.kind, Utf8Step::Kind::code_point) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(step.value, c);
    // The one step must use up all that was written, which rules out stray bytes after the
    // character.
    ASSERT_EQ(step.length, out.size());
  }
}

}  // namespace
}  // namespace quorvane
