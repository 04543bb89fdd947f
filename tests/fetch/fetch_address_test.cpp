// The form in which an address is sent.
#include "engine/fetch/fetch_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvane {
namespace {

struct FormCase {
  std::string url;
  std::string sent;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.url;
}

class RequestForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(RequestForm, EncodesOnlyWhatCannotBeSentAsIs) {
  EXPECT_EQ(request_form(GetParam().url), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    FetchAddress, RequestForm,
    ::testing::Values(
        FormCase{"https://www.a.edu.cn/xwzx/list.htm", "https://www.a.edu.cn/xwzx/list.htm"},
        FormCase{"http://a.cn/新 闻.htm?q=学", "http://a.cn/%E6%96%B0%20%E9%97%BB.htm?q=%E5%AD%A6"},
        // Already encoded text and reserved characters stay as they are.
        FormCase{"http://a.cn/%E6%96%B0.htm?a=1&b=%2F#top",
                 "http://a.cn/%E6%96%B0.htm?a=1&b=%2F#top"},
        // The host is never touched.
        FormCase{"http://清华.cn/", "http://清华.cn/"}, FormCase{"http://a.cn", "http://a.cn"}));

TEST(FetchAddress, AcceptsAbsoluteHttpAndHttpsAddresses) {
  for (const char* url : {"http://a.cn", "HTTPS://A.CN:8443/x?y#z", "http://user:pw@a.cn/",
                          "http://[::1]:8080/", "http://a.cn?x"}) {
    EXPECT_NO_THROW(check_fetch_address(url)) << url;
  }
}

}  // namespace
}  // namespace quorvane
