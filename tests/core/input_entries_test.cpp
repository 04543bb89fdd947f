#include "engine/core/input_entries.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct LineCase {
  std::string line;
  std::vector<InputEntry> expected;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }
};

class ParseLine : public testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, GivesTheExpectedEntries) {
  EXPECT_EQ(parse_input_entries(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseLine,
    testing::Values(
        LineCase{"学校A https://a.edu.cn/", {{"学校A", {"https://a.edu.cn/"}}}},
        LineCase{"https://a.edu.cn", {{"a.edu.cn", {"https://a.edu.cn"}}}},
        // Typed without a scheme: https:// is put in front, and the address is marked as assumed.
        LineCase{"www.a.edu.cn/xwzx",
                 {{"www.a.edu.cn", {"https://www.a.edu.cn/xwzx"}, {"https://www.a.edu.cn/xwzx"}}}},
        LineCase{"HTTP://A.EDU.CN:81/", {{"a.edu.cn", {"HTTP://A.EDU.CN:81/"}}}},
        LineCase{"学校A，学校B", {{"学校A 学校B", {}}}},
        LineCase{"学校A、学校B", {{"学校A、学校B", {}}}},
        LineCase{"学校A ;; https://a.edu.cn", {{"学校A", {"https://a.edu.cn"}}}},
        LineCase{"，；,;", {}},
        LineCase{"No.1中学", {{"no.1中学", {"https://No.1中学"}, {"https://No.1中学"}}}},
        LineCase{"/news.html", {{"/news.html", {}}}},
        LineCase{"学校A https://a.edu.cn https://a.edu.cn", {{"学校A", {"https://a.edu.cn"}}}},
        LineCase{"学校A\u3000https://a.edu.cn", {{"学校A", {"https://a.edu.cn"}}}},
        LineCase{"学校A\thttps://a.edu.cn", {{"学校A", {"https://a.edu.cn"}}}},
        LineCase{"https://a.edu.cn https://www.a.edu.cn",
                 {{"a.edu.cn", {"https://a.edu.cn", "https://www.a.edu.cn"}}}},
        LineCase{"a.edu.cn HTTP://b.edu.cn",
                 {{"a.edu.cn", {"https://a.edu.cn", "HTTP://b.edu.cn"}, {"https://a.edu.cn"}}}},
        LineCase{"https://a.edu.cn https://a.edu.cn/",
                 {{"a.edu.cn", {"https://a.edu.cn", "https://a.edu.cn/"}}}},
        // Full-width and ideographic full stops make no address.
        LineCase{"第一中学\uff0ecn 学校\u3002cn", {{"第一中学\uff0ecn 学校\u3002cn", {}}}},
        LineCase{"ftp://a.edu.cn 学校",
                 {{"学校", {"https://ftp://a.edu.cn"}, {"https://ftp://a.edu.cn"}}}},
        LineCase{"名字 https:///x.html", {{"名字 https:///x.html", {}}}},
        LineCase{"𠀀𠀁学校 a.edu.cn", {{"𠀀𠀁学校", {"https://a.edu.cn"}, {"https://a.edu.cn"}}}},
        LineCase{"  学校A；；学校B ,  ", {{"学校A 学校B", {}}}}));

TEST(ParseInputEntries, SplitsAtEveryLineBoundary) {
  const char* boundaries[] = {"\r\n", "\n",   "\r",     "\v",     "\f",    "\x1c",
                              "\x1d", "\x1e", "\u0085", "\u2028", "\u2029"};
  for (const char* b : boundaries) {
    const auto entries = parse_input_entries(std::string("学校A") + b + "学校B");
    ASSERT_EQ(entries.size(), 2u) << "boundary " << testing::PrintToString(std::string(b));
    EXPECT_EQ(entries[0].school_name, "学校A");
    EXPECT_EQ(entries[1].school_name, "学校B");
  }
  // CR LF is one boundary; U+001F is whitespace but no boundary.
  EXPECT_EQ(parse_input_entries("a\r\n\r\nb").size(), 2u);
  EXPECT_EQ(parse_input_entries("学校A\x1f学校B").size(), 1u);
  EXPECT_EQ(parse_input_entries("学校A\x1f学校B")[0].school_name, "学校A 学校B");
}

TEST(ParseInputEntries, KeepsLineOrderAndRepeats) {
  const auto entries = parse_input_entries("\n\n  学校A\n\n,;，\n学校B a.edu.cn\n学校A\n   \n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (InputEntry{"学校A", {}}));
  EXPECT_EQ(entries[1], (InputEntry{"学校B", {"https://a.edu.cn"}, {"https://a.edu.cn"}}));
  EXPECT_EQ(entries[2], (InputEntry{"学校A", {}}));
}

TEST(ParseInputEntries, BlankTextGivesNothing) {
  EXPECT_TRUE(parse_input_entries("").empty());
  EXPECT_TRUE(parse_input_entries(" \n\t\u3000\n").empty());
  EXPECT_TRUE(parse_input_entries("\n，\n;;\n").empty());
}

}  // namespace
}  // namespace quorvane
