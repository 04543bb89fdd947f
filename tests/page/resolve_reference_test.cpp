#include <gtest/gtest.h>

#include <string>

#include "engine/page/page_links.h"

namespace quorvane {
namespace {

struct ResolveCase {
  const char* reference;
  const char* expected;
};

constexpr const char* RFC_BASE = "http://a/b/c/d;p?q";

class RfcExamples : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(RfcExamples, ResolvesAgainstTheBase) {
  EXPECT_EQ(resolve_reference(RFC_BASE, GetParam().reference), GetParam().expected)
      << "reference: \"" << GetParam().reference << "\"";
}

// RFC 3986 section 5.4.1.
INSTANTIATE_TEST_SUITE_P(
    Normal, RfcExamples,
    ::testing::Values(
        ResolveCase{"g:h", "g:h"}, ResolveCase{"g", "http://a/b/c/g"},
        ResolveCase{"./g", "http://a/b/c/g"}, ResolveCase{"g/", "http://a/b/c/g/"},
        ResolveCase{"/g", "http://a/g"}, ResolveCase{"//g", "http://g"},
        ResolveCase{"?y", "http://a/b/c/d;p?y"}, ResolveCase{"g?y", "http://a/b/c/g?y"},
        ResolveCase{"#s", "http://a/b/c/d;p?q#s"}, ResolveCase{"g#s", "http://a/b/c/g#s"},
        ResolveCase{"g?y#s", "http://a/b/c/g?y#s"}, ResolveCase{";x", "http://a/b/c/;x"},
        ResolveCase{"g;x", "http://a/b/c/g;x"}, ResolveCase{"g;x?y#s", "http://a/b/c/g;x?y#s"},
        ResolveCase{"", "http://a/b/c/d;p?q"}, ResolveCase{".", "http://a/b/c/"},
        ResolveCase{"./", "http://a/b/c/"}, ResolveCase{"..", "http://a/b/"},
        ResolveCase{"../", "http://a/b/"}, ResolveCase{"../g", "http://a/b/g"},
        ResolveCase{"../..", "http://a/"}, ResolveCase{"../../", "http://a/"},
        ResolveCase{"../../g", "http://a/g"}));

// RFC 3986 section 5.4.2 (a strict parser: "http:g" keeps its scheme).
INSTANTIATE_TEST_SUITE_P(
    Abnormal, RfcExamples,
    ::testing::Values(
        ResolveCase{"../../../g", "http://a/g"}, ResolveCase{"../../../../g", "http://a/g"},
        ResolveCase{"/./g", "http://a/g"}, ResolveCase{"/../g", "http://a/g"},
        ResolveCase{"g.", "http://a/b/c/g."}, ResolveCase{".g", "http://a/b/c/.g"},
        ResolveCase{"g..", "http://a/b/c/g.."}, ResolveCase{"..g", "http://a/b/c/..g"},
        ResolveCase{"./../g", "http://a/b/g"}, ResolveCase{"./g/.", "http://a/b/c/g/"},
        ResolveCase{"g/./h", "http://a/b/c/g/h"}, ResolveCase{"g/../h", "http://a/b/c/h"},
        ResolveCase{"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        ResolveCase{"g;x=1/../y", "http://a/b/c/y"}, ResolveCase{"g?y/./x", "http://a/b/c/g?y/./x"},
        ResolveCase{"g?y/../x", "http://a/b/c/g?y/../x"},
        ResolveCase{"g#s/./x", "http://a/b/c/g#s/./x"},
        ResolveCase{"g#s/../x", "http://a/b/c/g#s/../x"}, ResolveCase{"http:g", "http:g"}));

struct BasedCase {
  const char* base;
  const char* reference;
  const char* expected;
};

class StatedPoints : public ::testing::TestWithParam<BasedCase> {};

TEST_P(StatedPoints, Resolve) {
  const BasedCase& c = GetParam();
  EXPECT_EQ(resolve_reference(c.base, c.reference), c.expected)
      << "base: " << c.base << " reference: \"" << c.reference << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Crawl, StatedPoints,
    ::testing::Values(
        // An empty href is the page address unchanged, fragment included.
        BasedCase{"http://x.edu.cn/p?q#f", "", "http://x.edu.cn/p?q#f"},
        // "#" alone drops the page's fragment; other fragments stay.
        BasedCase{"http://x.edu.cn/p?q#f", "#", "http://x.edu.cn/p?q"},
        BasedCase{"http://x.edu.cn/p?q", "#top", "http://x.edu.cn/p?q#top"},
        // An absolute reference stays exactly as written: no case change, no dot removal.
        BasedCase{"http://x.edu.cn/p", "HTTPS://Other.Example:443/a/../b#c",
                  "HTTPS://Other.Example:443/a/../b#c"},
        // A network-path reference takes the page's scheme.
        BasedCase{"https://x.edu.cn/p", "//news.x.edu.cn/a.htm", "https://news.x.edu.cn/a.htm"},
        // Ends trimmed, tabs and line breaks inside dropped, other characters kept.
        BasedCase{"http://x.edu.cn/a/b", " \n /info/\t10\r\n21.htm \n",
                  "http://x.edu.cn/info/1021.htm"},
        BasedCase{"http://x.edu.cn/a/b", "  ", "http://x.edu.cn/a/b"},
        BasedCase{"http://x.edu.cn/a/b", "新闻 中心.htm", "http://x.edu.cn/a/新闻 中心.htm"},
        // A base with a host and an empty path merges under "/".
        BasedCase{"http://x.edu.cn", "g.htm", "http://x.edu.cn/g.htm"},
        BasedCase{"http://x.edu.cn?x=1", "?y=2", "http://x.edu.cn?y=2"},
        // Schemes without a host give addresses without a host.
        BasedCase{"http://x.edu.cn/a", "javascript:void(0)", "javascript:void(0)"},
        BasedCase{"http://x.edu.cn/a", "mailto:office@x.edu.cn", "mailto:office@x.edu.cn"}));

}  // namespace
}  // namespace quorvane
