#include "engine/core/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

struct Case {
  std::string input;
  std::string expected;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class ExtractDate : public testing::TestWithParam<Case> {};

TEST_P(ExtractDate, ReadsFirstMatchOfEachPatternInOrder) {
  EXPECT_EQ(extract_date(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractDate,
    testing::Values(Case{"发布时间：2024年3月5日", "2024-03-05"}, Case{"2024/3/5", "2024-03-05"},
                    Case{"2024.03.05", "2024-03-05"}, Case{"2024-3-5日", "2024-03-05"},
                    Case{"20240305", "2024-03-05"},
                    Case{"/info/1024/20231105123.htm", "2023-11-05"},
                    Case{"x2024-12-1y", "2024-12-01"}, Case{"2024-03-051", "2024-03-05"},
                    Case{"20２４年３月５日", "2024-03-05"}, Case{"２０２４年３月５日", ""},
                    Case{"2024-02-29", "2024-02-29"}, Case{"2023-02-29", ""},
                    Case{"1999-01-01", ""}, Case{"2024年1月", ""},
                    Case{"2024-13-01 2024-01-02", ""},
                    Case{"2024-02-30 20240102", "2024-01-02"}, Case{"20231301 20230102", ""},
                    Case{"2024-1-5 2024-01-06", "2024-01-05"},
                    // Digits of another script, read by their decimal value.
                    Case{"20٢٤-٠٣-٠٥", "2024-03-05"},
                    // Mixed separators are allowed; a month 00 or day 00 is no date.
                    Case{"2024年03.05", "2024-03-05"}, Case{"2024-00-10", ""},
                    Case{"2000-02-29", "2000-02-29"}, Case{"2100-02-29", ""},
                    Case{"", ""}, Case{"no date here", ""},
                    // Astral characters before the date do not shift positions.
                    Case{"😀𠀀 2024-05-06", "2024-05-06"}));

class GetDomain : public testing::TestWithParam<Case> {};

TEST_P(GetDomain, SplitsAuthorityByGenericSyntax) {
  EXPECT_EQ(get_domain(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetDomain,
    testing::Values(Case{"https://www.a.edu.cn/xwzx/list.htm", "www.a.edu.cn"},
                    Case{"HTTPS://WWW.A.EDU.CN:81/", "www.a.edu.cn"},
                    Case{"www.a.edu.cn", ""}, Case{"//a.edu.cn/x", "a.edu.cn"},
                    Case{"https:///x.html", ""}, Case{"javascript:void(0)", ""},
                    Case{"https://user:secret@a.edu.cn/", "user"},
                    Case{"https://user@a.edu.cn:8080/", "user@a.edu.cn"},
                    Case{"https://a.edu.cn?x=1", "a.edu.cn"}, Case{"https://a.edu.cn#top", "a.edu.cn"},
                    Case{"https://ftp://a.edu.cn", "ftp"}, Case{"https://No.1中学", "no.1中学"},
                    Case{"https://İSTANBUL.edu", "i̇stanbul.edu"},
                    Case{"https://[::1", ""}, Case{"https://a]b/", ""},
                    Case{"https://a.edu.cn：81/", ""}, Case{"https://a b.cn/", ""},
                    Case{"mailto:x@a.edu.cn", ""}, Case{"", ""}, Case{"1http://a.cn", ""},
                    Case{"a.edu.cn:81/x", ""}));

TEST(NormalizeUrl, KeepsHttpAddressesAndPrefixesOthers) {
  const Case cases[] = {{"", ""},
                        {" \t\u3000 ", ""},
                        {"www.a.edu.cn", "https://www.a.edu.cn"},
                        {"  a.edu.cn/x  ", "https://a.edu.cn/x"},
                        {"HTTP://A.EDU.CN", "HTTP://A.EDU.CN"},
                        {"hTtPs://a.edu.cn:81/x?y#z", "hTtPs://a.edu.cn:81/x?y#z"},
                        {"ftp://a.edu.cn", "https://ftp://a.edu.cn"}};
  for (const Case& c : cases) EXPECT_EQ(normalize_url(c.input), c.expected) << c.input;
  EXPECT_EQ(get_domain(normalize_url("ftp://a.edu.cn")), "ftp");
}

TEST(CleanText, CollapsesTheWhitespaceSetOnly) {
  EXPECT_EQ(clean_text("\t 学校\n\r新闻\u3000网\u00a0首页 \u2028"), "学校 新闻 网 首页");
  EXPECT_EQ(clean_text("a\u200bb"), "a\u200bb");  // zero-width space is not whitespace
  EXPECT_EQ(clean_text("a\ufeffb"), "a\ufeffb");
  EXPECT_EQ(clean_text("a\x1c\x1d\x1e\x1f" "b"), "a b");  // U+001C..U+001F are
  EXPECT_EQ(clean_text("a\u0085\u1680\u2000\u200a\u202f\u205fb"), "a b");
  EXPECT_EQ(clean_text(""), "");
  EXPECT_EQ(clean_text(" \n "), "");
}

TEST(IsSubdomainOrSame, MatchesAtLabelBoundaryOnly) {
  EXPECT_TRUE(is_subdomain_or_same("news.a.edu.cn", "a.edu.cn"));
  EXPECT_TRUE(is_subdomain_or_same("A.EDU.CN.", "a.edu.cn"));
  EXPECT_FALSE(is_subdomain_or_same("xa.edu.cn", "a.edu.cn"));
  EXPECT_FALSE(is_subdomain_or_same("a.edu.cn", "news.a.edu.cn"));
  EXPECT_TRUE(is_subdomain_or_same("", ""));
  EXPECT_FALSE(is_subdomain_or_same("a.edu.cn", ""));
  EXPECT_TRUE(is_subdomain_or_same("..x.a.edu.cn", ".a.edu.cn."));
}

TEST(SafeUnquote, DecodesOnceOverUtf8) {
  const Case cases[] = {
      {"%E4%B8%AD%E6%96%87", "中文"},
      {"a+b", "a+b"},
      {"%41", "A"},
      {"%zz%4", "%zz%4"},
      {"%E4%B8", "\ufffd"},          // two bytes of a three-byte character
      {"%E4%B8x", "\ufffdx"},
      {"%2541", "%41"},              // decoded once only
      {"中%20文", "中 文"},
      {"%FF%FE", "\ufffd\ufffd"},    // each byte its own ill-formed subpart
      {"%F0%9F%98%80", "😀"},
      {"https://a.edu.cn/%e6%96%b0%e9%97%bb", "https://a.edu.cn/新闻"},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_unquote(c.input), c.expected) << c.input;
}

TEST(NowStr, WritesTwoDigitFields) {
  std::tm t{};
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ(format_time_of_day(t), "09:05:03");
  const std::string now = now_str();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(now[2], ':');
  EXPECT_EQ(now[5], ':');
}

}  // namespace
}  // namespace quorvane
