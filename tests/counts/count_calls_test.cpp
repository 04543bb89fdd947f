// The display call of a count that the page's script fills in: found from the call's own
// arguments, only for the article itself, never for a call that adds a visit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>

#include "engine/counts/count_calls.h"
#include "engine/fetch/body_decoder.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// The last number of the path, 1840, is what ties a script call to this article. Cases that expect
// a script call name 1840 in its arguments.
const std::string ADDRESS = "https://www.a.edu.cn/info/1050/1840.htm";
const std::string DISPLAY = "https://www.a.edu.cn/system/resource/code/news/click/dynclicks.jsp";

// The body under test stands between the heading and the text, as a count's line does on an
// article page. It is inserted as raw markup, so a case must close its own elements.
std::string page(const std::string& body) {
  return "<html><head><title>文章</title></head><body><h1>关于开展检查的通知</h1>" + body +
         "<p>正文。</p></body></html>";
}

// Cases are filled by position, so the order of the fields matters. The method comes last with a
// default, and only a case that expects POST has to give it.
struct FindCase {
  std::string name;
  std::string body;
  std::string url;    // "" when no call is the article's
  std::string label;  // the view label before the count's place
  std::string method = "GET";
};

// GoogleTest finds this by the namespace of its argument and prints the name for a failed case.
// Without it the report would show the raw bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

class FindCountCall : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCountCall, ReadsTheArticlesOwnCallFromItsArguments) {
  const FindCase& c = GetParam();
  const PageTree tree(page(c.body));
  const std::optional<CountCall> call = find_count_call(tree, ADDRESS);
  if (c.url.empty()) {
    // The message after << is evaluated only when the check fails, which is when a call exists, so
    // an empty optional is not dereferenced here.
    EXPECT_FALSE(call) << call->url;
    return;
  }
  // ASSERT ends the test here, since the lines below dereference the call.
  ASSERT_TRUE(call);
  EXPECT_EQ(call->url, c.url);
  EXPECT_EQ(call->label, c.label);
  EXPECT_EQ(call->system->method == RequestMethod::post ? "POST" : "GET", c.method);
}

// The two single-call functions order their arguments differently but must yield the same address.
// _showDynClicks gives type, owner, article and getClickTimes gives article, owner, type, so 1840
// becomes clickid in both. The sidebar case puts article 777 first in the page, so taking the
// first call found would fail. The span case names article 514925 although the address says 1840,
// so a span is accepted without matching the address.
INSTANTIATE_TEST_SUITE_P(
    Pages, FindCountCall,
    ::testing::Values(
        FindCase{
            "OneArticleCall",
            "<div>浏览次数: <script>_showDynClicks(\"wbnews\", 1676231333, 1840)</script></div>",
            DISPLAY + "?clickid=1840&owner=1676231333&clicktype=wbnews", "浏览次数:"},
        FindCase{"OlderCallWithQuotedArgumentsInAnotherOrder",
                 "<span>(点击： <span id=\"n1840\"></span>)</span><script "
                 "language=\"javascript\">getClickTimes('1840','1215210058','wbnews','')</script>",
                 DISPLAY + "?clickid=1840&owner=1215210058&clicktype=wbnews", "点击："},
        FindCase{"AttachmentDownloadCountsAreNotTheArticles",
                 "<span id=\"nattach3260206\"><script>getClickTimes(3260206,1391370217,"
                 "\"wbnewsfile\",\"attach\")</script></span>",
                 "", ""},
        FindCase{"SpanNamingItsPostAddress",
                 "<span class=\"arti_views\">浏览次数：<span class=\"WP_VisitCount\" "
                 "url=\"/_visitcountdisplay?siteId=302&type=3&articleId=514925\"></span></span>",
                 "https://www.a.edu.cn/_visitcountdisplay?siteId=302&type=3&articleId=514925",
                 "浏览次数：", "POST"},
        FindCase{"ACallInAScriptFileIsNotThePages",
                 "<script src=\"/x.js\">_showDynClicks(\"wbnews\", 1, 1840)</script>", "", ""},
        FindCase{"CountingCallsAloneGiveNothing",
                 "<script>_jsq_(1050,'/news.jsp',1840,1676231333)</script><a href=\"#\" "
                 "onclick=\"_addDynClicks(&#34;wburl&#34;, 1676231333, 26780)\">链接</a><img "
                 "src=\"/_visitcount?siteId=577&type=3&articleId=1840\" style=\"display:none\">",
                 "", ""},
        FindCase{"TheArticlesCallBeforeASidebarsUnlabelledOne",
                 "<ul><li><script>_showDynClicks(\"wbnews\", 9, 777)</script></li></ul>"
                 "<div>阅读次数：<script>_showDynClicks(\"wbnews\", 9, 1840)</script></div>",
                 DISPLAY + "?clickid=1840&owner=9&clicktype=wbnews", "阅读次数："},
        FindCase{"ABatchCallWhenItHoldsTheArticle",
                 "<div>点击：[<script>_showDynClickBatch(['dynclicks_u3_1840','dynclicks_u3_9'],"
                 "[1840,9],\"wbnews\", 921506952)</script>]</div>",
                 "https://www.a.edu.cn/system/resource/code/news/click/"
                 "dynclicksbatch.jsp?clickids=1840,9&owner=921506952&clicktype=wbnews",
                 "点击："},
        FindCase{"ASidebarBatchWithoutTheArticleIsNotIts",
                 "<script>_showDynClickBatch(['dynclicks_u3_1','dynclicks_u3_2'],[1,2],'wbnews',"
                 "'9')</script>",
                 "", ""}),
    [](const ::testing::TestParamInfo<FindCase>& param_info) { return param_info.param.name; });

// The article stands in the middle of the batch, so neither a fixed index of 0 nor the last slot
// would pass.
TEST(FindCountCall, BatchCallKnowsEveryArticleItAnswersAndNarrows) {
  const PageTree tree(
      page("<script>_showDynClickBatch(['a','b','c'],[11,1840,12],\"wbnews\",5)</script>"));
  const std::optional<CountCall> call = find_count_call(tree, ADDRESS);
  ASSERT_TRUE(call);
  // This is a zero-based index into slots: for 11, 1840, 12 the article 1840 is at 1.
  EXPECT_EQ(call->article, 1u);
  // Each slot's key is the address that a single call for that article would have, not the batch
  // address. That common key lets a batch reply answer a later page that asks for one article
  // only.
  const std::string single = DISPLAY + "?clickid=";
  EXPECT_THAT(call->slots,
              ElementsAre(Field(&CountSlot::key, single + "11&owner=5&clicktype=wbnews"),
                          Field(&CountSlot::key, single + "1840&owner=5&clicktype=wbnews"),
                          Field(&CountSlot::key, single + "12&owner=5&clicktype=wbnews")));

  // The predicate picks only 12, yet 1840 must stay, because narrowing keeps the page's own
  // article whatever the predicate says. Only 11 is dropped, and the address is rebuilt from the
  // two ids left.
  const CountCall rest =
      narrowed(*call, ADDRESS, [](const CountSlot& slot) { return slot.id == "12"; });
  EXPECT_EQ(rest.url,
            "https://www.a.edu.cn/system/resource/code/news/click/"
            "dynclicksbatch.jsp?clickids=1840,12&owner=5&clicktype=wbnews");
  // With 11 gone, 1840 moves from index 1 to 0, so the old index would now point at 12.
  EXPECT_EQ(rest.article, 0u);
  EXPECT_THAT(rest.slots, ElementsAre(Field(&CountSlot::id, "1840"), Field(&CountSlot::id, "12")));
}

// The real pages of both systems: the call found names the article's number, and a page that
// shows no count has none. The real pages whose count other systems' scripts fill in have none
// either, so nothing is asked for them: their calls go to another host (bjmu, blogchina, bynr),
// add a visit (bjmu's func=update, cjddsb's addclick=1, blogchina's counter), post a form the
// script builds (lgedu, nmg), live in a script file the page loads (zyyfy) or fill a count a
// browser hides (ednchina).
struct RealPage {
  // The name of a saved page below page/real/articles/. It must end in ".html", because the test's
  // name is made by cutting off five characters.
  std::string file;
  std::string id;  // "" when the page shows no count
  std::string method = "GET";
};

class RealPageCall : public ::testing::TestWithParam<RealPage> {};

// Each case reads its page from disk and decodes the bytes to text before the tree is built, so a
// change in decoding can fail these cases too.
TEST_P(RealPageCall, NamesTheArticlesNumber) {
  const std::string bytes = read_test_file("page/real/articles/" + GetParam().file);
  const PageTree tree(decode_body(bytes, "").text);
  // The saved copies do not keep their addresses; the number is what the call names.
  const std::optional<CountCall> call = find_count_call(tree, "https://site.edu.cn/x/page.htm");
  if (GetParam().id.empty()) {
    EXPECT_FALSE(call) << call->written;
    return;
  }
  ASSERT_TRUE(call);
  // Going through the article index works for single and batch calls alike, and also checks that
  // the index points at the right slot.
  EXPECT_EQ(call->slots[call->article].id, GetParam().id) << call->written;
  // The wording of labels differs between sites, so a real page only has to have some label. The
  // exact text is checked in the made-up pages above.
  EXPECT_FALSE(call->label.empty()) << call->written;
  EXPECT_EQ(call->system->method == RequestMethod::post ? "POST" : "GET", GetParam().method);
}

// Where an id is expected, it is also the last number in the file name, which gives an independent
// check that the call is not a sidebar's. A new page needs a row here and its file in the test
// data.
INSTANTIATE_TEST_SUITE_P(
    BothSystems, RealPageCall,
    ::testing::Values(RealPage{"www.sxmu.edu.cn-jijian-1081.html", "1081"},
                      RealPage{"itsc.nju.edu.cn-536579.html", "536579", "POST"},
                      RealPage{"itsc.nju.edu.cn-514925.html", "514925", "POST"},
                      RealPage{"jwc.hdu.edu.cn-290690.html", "290690", "POST"},
                      RealPage{"cs.fudan.edu.cn-08-b2-c24795a460978.html", ""},
                      RealPage{"cs.fudan.edu.cn-19-72-c24280a661874.html", ""},
                      RealPage{"yjszs.cqjtu.edu.cn-info-1050-1840.html", "1840"},
                      RealPage{"yjszs.cqjtu.edu.cn-info-1057-1824.html", "1824"},
                      RealPage{"sz1cz.gusuedu.cn-info-1065-11002.html", ""},
                      RealPage{"sz1cz.gusuedu.cn-info-1064-11142.html", ""},
                      RealPage{"www.tztvu.com.cn-info-1027-17816.html", "17816"},
                      RealPage{"www.tztvu.com.cn-info-1010-1025.html", "1025"},
                      RealPage{"www.tztvu.com.cn-info-1053-1170.html", "1170"},
                      RealPage{"www.tztvu.com.cn-info-1009-6829.html", "6829"},
                      RealPage{"www.hcdd.cq.cn-info-1002-12069.html", "12069"},
                      RealPage{"www.hcdd.cq.cn-info-1048-1937.html", "1937"},
                      RealPage{"www.hcdd.cq.cn-info-1055-1198.html", "1198"},
                      RealPage{"cst.nuc.edu.cn-info-1104-5485.html", "5485"},
                      RealPage{"cst.nuc.edu.cn-info-1117-5218.html", "5218"},
                      RealPage{"rsc.henu.edu.cn-info-1017-3541.html", "3541"},
                      RealPage{"rsc.henu.edu.cn-info-1041-3270.html", "3270"},
                      RealPage{"bynews.bjmu.edu.cn-2005-07-4651.html", ""},
                      RealPage{"bjreader.blogchina.com-2756656.html", ""},
                      RealPage{"www.bynr.gov.cn-zwdt-2022-02-11.html", ""},
                      RealPage{"www.cjddsb.com-ym-xhy-532601.html", ""},
                      RealPage{"www.ednchina.com-news-201909251301.html", ""},
                      RealPage{"www.lgedu.net-contents-19177-385333.html", ""},
                      RealPage{"www.nmg.gov.cn-jrgz-t20220211_2004628.html", ""},
                      RealPage{"www.zyyfy.com-news-15070.html", ""}),
    [](const ::testing::TestParamInfo<RealPage>& param_info) {
      std::string name;
      // GoogleTest allows only letters, digits and underscores in a case's name, so
      // "info-1050-1840.html" becomes "info_1050_1840". Two files that differ only in punctuation
      // would clash.
      for (char c : param_info.param.file.substr(0, param_info.param.file.size() - 5)) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// Only a system's own display endpoints may be asked, however the address writes them; the
// counting endpoints (which add a visit) never pass, for either system, in any spelling.
struct EndpointCase {
  // At most one of the two flags is true in a row, since no address belongs to both systems. A row
  // with both false is refused by each.
  const char* url;
  bool dynclicks;      // may be asked as the first system's display call
  bool visit_display;  // may be asked as the second system's display call
};

TEST(DisplayEndpoints, OnlyASystemsOwnDisplayEndpointsPassAndCountingEndpointsNever) {
  const std::span<const CountSystem> systems = count_systems();
  // The checks below index the systems by position, so this must stop the test if there are fewer
  // than two. It also makes a newly added system fail here until the table covers it.
  ASSERT_EQ(systems.size(), 2u);
  // The rows vary the spelling. %61 is "a" and %5F is "_", so an escaped name must be decoded
  // before it is compared. Letter case and a ";jsessionid" suffix do not change the outcome. The
  // name must match as a whole: "_visitcounter" and "dynclicks.jsp.htm" merely begin like known
  // names and are refused.
  const EndpointCase cases[] = {
      {"https://a.edu.cn/system/resource/code/news/click/addclicktimes.jsp?wbnewsid=1", false,
       false},
      {"https://a.edu.cn/system/resource/code/datainput.jsp?owner=1&e=1", false, false},
      {"https://a.edu.cn/_visitcount?siteId=577&type=3&articleId=1", false, false},
      {"https://a.edu.cn/SYSTEM/ADDCLICKTIMES.JSP", false, false},
      {"https://a.edu.cn/x/%61ddclicktimes.jsp", false, false},
      {"https://a.edu.cn/x/addclicktimes.jsp;jsessionid=AB12", false, false},
      {"https://a.edu.cn/_visitcount;jsessionid=AB12?articleId=1", false, false},
      {"https://a.edu.cn/_visitcounter?articleId=1", false, false},
      {"https://a.edu.cn/info/1/dynclicks.jsp.htm", false, false},
      {"https://a.edu.cn/system/resource/code/news/click/dynclicks.jsp?clickid=1", true, false},
      {"https://a.edu.cn/system/resource/code/news/click/dynclicksbatch.jsp?clickids=1,2", true,
       false},
      {"https://a.edu.cn/X/DynClicks.JSP;jsessionid=AB12?clickid=1", true, false},
      {"https://a.edu.cn/_visitcountdisplay?siteId=577&type=3&articleId=1", false, true},
      {"/%5Fvisitcountdisplay?articleId=1", false, true},
  };
  for (const EndpointCase& c : cases) {
    // Every address is put to both systems, so a display call of one is also shown to be refused
    // by the other.
    EXPECT_EQ(is_display_endpoint(systems[0], c.url), c.dynclicks) << c.url;
    EXPECT_EQ(is_display_endpoint(systems[1], c.url), c.visit_display) << c.url;
  }
}

}  // namespace
}  // namespace quorvane::testing
