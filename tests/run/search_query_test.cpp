/*
 * Checks how a search query becomes a request address: first the percent encoding alone, over a
 * table of queries and expected texts, then the whole address built from a site and a query.
 */
#include "engine/run/search_query.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct EncodingCase {
  std::string query;
  std::string encoded;
  // GoogleTest finds this friend by argument-dependent lookup and shows a failing case by its
  // query.
  friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << '"' << c.query << '"'; }
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodeTest, EncodesEveryByteButUnreservedAndSlash) {
  EXPECT_EQ(percent_encode_query(GetParam().query), GetParam().encoded);
}

// Escapes stand for UTF-8 bytes, not characters: 官 is E5 AE 98, so 官网 gives six. A literal % must
// itself become %25, or "100%" would end in a broken escape.
INSTANTIATE_TEST_SUITE_P(Queries, PercentEncodeTest,
                         ::testing::Values(EncodingCase{"官网", "%E5%AE%98%E7%BD%91"},
                                           EncodingCase{"a b", "a%20b"},
                                           EncodingCase{"C++", "C%2B%2B"},
                                           EncodingCase{"a/b", "a/b"},
                                           EncodingCase{"x&y=z?#", "x%26y%3Dz%3F%23"},
                                           EncodingCase{"Az09-._~", "Az09-._~"},
                                           EncodingCase{"100%", "100%25"}, EncodingCase{"", ""}));

TEST(SearchRequestAddressTest, AppendsThePathAndTheOneKey) {
  // The slash inside the query stays as it is, and the space becomes %20, not +.
  EXPECT_EQ(search_request_address("https://www.bing.com", "北大/医学部 官网"),
            "https://www.bing.com/search?q=%E5%8C%97%E5%A4%A7/%E5%8C%BB%E5%AD%A6%E9%83%A8%20"
            "%E5%AE%98%E7%BD%91");
}

}  // namespace
}  // namespace quorvane
