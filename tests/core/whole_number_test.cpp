// The one whole-number rule, shared by the window's number fields and the command's options.
#include "engine/core/whole_number.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct NumberCase {
  const char* text;
  std::optional<long long> expected;
};

class WholeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberTest, ReadsPlainWholeNumbersOnly) {
  EXPECT_EQ(parse_whole_number(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberTest,
    ::testing::Values(
        NumberCase{"30", 30}, NumberCase{" 42 ", 42}, NumberCase{"+7", 7}, NumberCase{"-3", -3},
        NumberCase{"0", 0}, NumberCase{"1000", 1000}, NumberCase{"007", 7}, NumberCase{"-0", 0},
        // Whitespace of the tool's set around the number, never inside it.
        NumberCase{"\t30\n", 30}, NumberCase{"\u300030\u3000", 30}, NumberCase{"\u00A0+5 ", 5},
        NumberCase{"\x1F"
                   "8",
                   8},
        NumberCase{"1 2", std::nullopt}, NumberCase{"- 3", std::nullopt},
        NumberCase{"\u200B30", std::nullopt},  // a zero-width space is not whitespace
        // One sign at most, then ASCII digits only.
        NumberCase{"", std::nullopt}, NumberCase{"  ", std::nullopt}, NumberCase{"+", std::nullopt},
        NumberCase{"-", std::nullopt}, NumberCase{"+-5", std::nullopt},
        NumberCase{"-+5", std::nullopt}, NumberCase{"--5", std::nullopt},
        NumberCase{"abc", std::nullopt}, NumberCase{"3.5", std::nullopt},
        NumberCase{"1e3", std::nullopt}, NumberCase{"0x10", std::nullopt},
        NumberCase{"12x", std::nullopt}, NumberCase{"１２", std::nullopt},
        NumberCase{"٣", std::nullopt}, NumberCase{"3\xFF", std::nullopt},
        // Within 64 bits.
        NumberCase{"9223372036854775807", 9223372036854775807LL},
        NumberCase{"-9223372036854775808", -9223372036854775807LL - 1},
        NumberCase{"9223372036854775808", std::nullopt},
        NumberCase{"-9223372036854775809", std::nullopt},
        NumberCase{"99999999999999999999", std::nullopt}));

}  // namespace
}  // namespace quorvane
