// A display call's reply read as the page's script puts it in place: only a 200 reply with a
// number shows a count; the POST form's "", "0" and "<span>0</span>" leave the page as sent.
#include <gtest/gtest.h>

#include "engine/counts/count_reply.h"
#include "engine/page/page_tree.h"

namespace quorvane::testing {
namespace {

// A call of each form, found in a small page.
CountCall call_of(const std::string& markup) {
  // The address below ends in 7, so a script call in the markup must name article 7 to be found.
  const PageTree tree("<html><body>" + markup + "</body></html>");
  std::optional<CountCall> call = find_count_call(tree, "https://a.edu.cn/info/1/7.htm");
  // The constants below run this before main, so a page without a call ends the whole test program
  // instead of failing one case.
  if (!call) throw std::logic_error("no call in " + markup);
  // The tree is destroyed on return, so the call must not point into it.
  return *call;
}

// The cases hold pointers to these constants, which therefore have to live as long as the program.
// BATCH asks for articles 7 and 8, so its reply needs two numbers.
const CountCall SINGLE = call_of("<script>_showDynClicks('wbnews', 1, 7)</script>");
const CountCall BATCH = call_of("<script>_showDynClickBatch(['a','b'],[7,8],'wbnews',1)</script>");
const CountCall POST_FORM = call_of(
    "<span class=\"WP_VisitCount\" "
    "url=\"/_visitcountdisplay?siteId=1&type=3&articleId=7\"></span>");

// In each row either counts or problem is filled, not both: a reply that cannot be used gives no
// partial result.
struct ReplyCase {
  const char* name;
  const CountCall* call;
  long status;
  std::string text;
  std::vector<std::string> counts;
  std::string problem;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

class CountsInReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CountsInReply, FollowTheScriptsRules) {
  const ReplyCase& c = GetParam();
  // The content type is the same for every case, so only the status and the text decide the
  // outcome.
  const ReplyCounts got = counts_in_reply(*c.call, {c.status, "text/html", c.text});
  EXPECT_EQ(got.counts, c.counts);
  EXPECT_EQ(got.problem, c.problem);
}

// The status comes first: a 404 gives no count even with "2168" as its text. A "0" is a count for
// the single call but not for the POST form. One number for a batch of two is refused whole, since
// nothing tells which article it belongs to. The HTML reply is quoted up to its 40th character,
// counting each Chinese character as one, and then cut with an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Replies, CountsInReply,
    ::testing::Values(
        ReplyCase{"WholeNumber", &SINGLE, 200, "2168", {"2168"}, ""},
        ReplyCase{"NumberWithLineBreaks", &SINGLE, 200, "\r\n 2168\r\n", {"2168"}, ""},
        ReplyCase{"ZeroIsACountOfTheOneArticleForm", &SINGLE, 200, "0", {"0"}, ""},
        ReplyCase{"NotFound", &SINGLE, 404, "2168", {}, "接口回复 HTTP 状态码 404"},
        ReplyCase{"ServerError", &SINGLE, 500, "", {}, "接口回复 HTTP 状态码 500"},
        ReplyCase{"RedirectNotFollowed",
                  &SINGLE,
                  302,
                  "",
                  {},
                  "接口要求重定向（HTTP 状态码 302），不跟随"},
        ReplyCase{"EmptyReply", &SINGLE, 200, "  ", {}, "回复为空"},
        ReplyCase{"HtmlPage",
                  &SINGLE,
                  200,
                  "<html><body><p>您访问的页面不存在，请返回首页重新浏览</p></body></html>",
                  {},
                  "回复不是数字：<html><body><p>您访问的页面不存在，请返回首页重新浏览</p></…"},
        ReplyCase{"NumberWithText", &SINGLE, 200, "2168次", {}, "回复不是数字：2168次"},
        ReplyCase{"BatchNumbers", &BATCH, 200, "12, 3400", {"12", "3400"}, ""},
        ReplyCase{"BatchWithAMissingNumber",
                  &BATCH,
                  200,
                  "12",
                  {},
                  "回复的数字个数（1）与请求的文章数（2）不符"},
        ReplyCase{"BatchWithAWord", &BATCH, 200, "12,abc", {}, "回复不是数字：12,abc"},
        ReplyCase{"PostFormNumber", &POST_FORM, 200, "1590", {"1590"}, ""},
        ReplyCase{"PostFormNumberInAnElement", &POST_FORM, 200, "<span>615</span>", {"615"}, ""},
        ReplyCase{"PostFormZeroKeepsThePage",
                  &POST_FORM,
                  200,
                  "0",
                  {},
                  "回复为空或 0：页面不替换原内容，不显示数字"},
        ReplyCase{"PostFormZeroInASpanKeepsThePage",
                  &POST_FORM,
                  200,
                  "<span>0</span>",
                  {},
                  "回复为空或 0：页面不替换原内容，不显示数字"},
        ReplyCase{"PostFormEmptyKeepsThePage",
                  &POST_FORM,
                  200,
                  "",
                  {},
                  "回复为空或 0：页面不替换原内容，不显示数字"},
        ReplyCase{"PostFormTwoElements",
                  &POST_FORM,
                  200,
                  "<b>1</b><b>2</b>",
                  {},
                  "回复不是数字：<b>1</b><b>2</b>"}),
    [](const ::testing::TestParamInfo<ReplyCase>& param_info) {
      // The name becomes part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace quorvane::testing
