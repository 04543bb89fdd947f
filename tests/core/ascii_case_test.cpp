// Case folding of ASCII-only names.
#include "engine/core/ascii_case.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(AsciiCase, LowersOnlyTheAsciiLetters) {
  EXPECT_EQ(ascii_lower("HTTPS://Www.X.EDU.cn"), "https://www.x.edu.cn");
  EXPECT_EQ(ascii_lower("@[`{"), "@[`{");  // the neighbours of A-Z and a-z
  // Bytes of other scripts stay: "Ä" and "Σ" keep their case, UTF-8 stays intact.
  EXPECT_EQ(ascii_lower("ÄΣ中A"), "ÄΣ中a");
  EXPECT_EQ(ascii_lower('Q'), 'q');
  EXPECT_EQ(ascii_lower('\xC3'), '\xC3');
}

struct CompareCase {
  const char* a;
  const char* b;
  bool equal;
  bool a_starts_with_b;
};

class AsciiCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(AsciiCompareTest, FoldsOnlyAsciiLetters) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(equals_ignoring_ascii_case(c.b, c.a), c.equal) << c.b << " / " << c.a;
  EXPECT_EQ(starts_with_ascii_nocase(c.a, c.b), c.a_starts_with_b) << c.a << " / " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiCompareTest,
    ::testing::Values(CompareCase{"GB2312", "gb2312", true, true},
                      CompareCase{"conin$", "CONIN$", true, true},
                      CompareCase{"HTTP://a", "http://", false, true},
                      CompareCase{"https://a", "HTTP://", false, false},
                      CompareCase{"WWW.", "www.", true, true}, CompareCase{"", "", true, true},
                      CompareCase{"ab", "", false, true}, CompareCase{"a", "ab", false, false},
                      CompareCase{"[", "{", false, false},  // differ by the case bit, not letters
                      CompareCase{"@", "`", false, false}, CompareCase{"Ä", "ä", false, false},
                      CompareCase{"COM1", "com", false, true}));

}  // namespace
}  // namespace quorvane
