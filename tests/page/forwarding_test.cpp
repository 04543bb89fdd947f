/*
 * Checks where a page leads its visitor: forward_of for a page that passes the visitor on as a
 * whole, click_target for a click handler, and shown_frames for the frames a page displays. The
 * forward cases share one row type and one test body, instantiated once for each kind of forward.
 * A row either names a kind and a resolved address, or names no kind and demands that nothing is
 * found. Separate tests after the tables cover a page decoded from GBK, a forward to another host,
 * click handlers and visible frames.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/text_helpers.h"
#include "engine/fetch/body_decoder.h"
#include "engine/page/forwarding.h"
#include "engine/page/page_links.h"

namespace quorvane {
namespace {

// Base address for most rows. It ends at the root, so "main.htm" and "/main.htm" resolve to the
// same place; a row that is about relative paths has to bring its own deeper page address.
constexpr const char* SITE_ROOT = "http://www.x.edu.cn/";

struct ForwardCase {
  const char* name;
  const char* html;
  std::optional<ForwardKind> kind;  // nothing: the page is no forward
  // The full address after resolving, not the text in the markup. Rows without a kind leave it
  // empty, and it is not compared for them.
  const char* address;
  // Last in the struct, so that rows can leave it out and get the site root.
  const char* page_address = SITE_ROOT;
};

// Lets gtest print a failing row by its name instead of dumping the bytes of the struct. It has to
// stay in the same namespace as ForwardCase to be found.
std::ostream& operator<<(std::ostream& out, const ForwardCase& c) {
  return out << c.name;
}

class Forwarding : public ::testing::TestWithParam<ForwardCase> {};

// One body serves the rows that expect a forward and the rows that expect none; the row's kind
// chooses the branch.
TEST_P(Forwarding, FindsWhereThePageSendsItsVisitor) {
  const ForwardCase& c = GetParam();
  PageTree page(c.html);
  const std::optional<PageForward> forward = forward_of(page, c.page_address);
  if (!c.kind) {
    // The streamed part is evaluated only if the expectation fails, which means that forward holds
    // a value, so reading its address here is valid.
    EXPECT_FALSE(forward.has_value()) << "forwards to " << forward->address;
    // Without this return the code below would read the kind of a row that has none.
    return;
  }
  // ASSERT rather than EXPECT, because the next lines read through forward and must not run when
  // it is empty.
  ASSERT_TRUE(forward.has_value());
  EXPECT_EQ(forward->kind, *c.kind);
  EXPECT_EQ(forward->address, c.address);
}

// Shared by all four tables. The names must be unique within a table and made of letters and
// digits, which is why the rows use joined words; the table's own prefix keeps equal names in
// different tables apart.
std::string case_name(const ::testing::TestParamInfo<ForwardCase>& info) {
  return info.param.name;
}

constexpr auto REFRESH = ForwardKind::meta_refresh;
constexpr auto SCRIPT = ForwardKind::script_location;
constexpr auto FRAMESET = ForwardKind::frameset;
constexpr auto IFRAME = ForwardKind::page_iframe;
// Converts to an empty optional, so it can stand in the same column as the four kinds above.
constexpr std::nullopt_t NONE = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    MetaRefresh, Forwarding,
    ::testing::Values(
        ForwardCase{"Plain", R"(<meta http-equiv="refresh" content="0; url=/xxgk/index.html">)",
                    REFRESH, "http://www.x.edu.cn/xxgk/index.html"},
        ForwardCase{"UpperCaseSingleQuotes",
                    R"(<META HTTP-EQUIV="Refresh" CONTENT="0;URL='main.htm'">)", REFRESH,
                    "http://www.x.edu.cn/main.htm"},
        ForwardCase{"SpacesAroundEverything",
                    R"(<meta http-equiv=" REFRESH " content='3 ; Url = "xww/index.htm" '>)",
                    REFRESH, "http://www.x.edu.cn/xww/index.htm"},
        ForwardCase{"FractionCommaAbsolute",
                    R"(<meta http-equiv="refresh" content="0.5,url=http://web.x.edu.cn/">)",
                    REFRESH, "http://web.x.edu.cn/"},
        ForwardCase{"NoSemicolonTenSeconds",
                    R"(<meta http-equiv="refresh" content="10 URL=news/">)", REFRESH,
                    "http://www.x.edu.cn/news/"},
        ForwardCase{"WithoutUrlName", R"(<meta http-equiv="refresh" content="0;portal/">)", REFRESH,
                    "http://www.x.edu.cn/portal/"},
        ForwardCase{
            "InBodyOfBrokenMarkup",
            R"(<html><body><div><p>正在进入<meta http-equiv="refresh" content="0;url=portal/">)",
            REFRESH, "http://www.x.edu.cn/portal/"},
        ForwardCase{"ResolvedAgainstADeeperPage",
                    R"(<meta http-equiv="refresh" content="0;url=../main/">)", REFRESH,
                    "http://www.x.edu.cn/main/", "http://www.x.edu.cn/web/index.htm"},
        ForwardCase{"LongDelayIsAPageThatReloads",
                    R"(<meta http-equiv="refresh" content="300; url=index2.htm">)", NONE, ""},
        ForwardCase{"DelayAloneReloadsItself", R"(<meta http-equiv="refresh" content="0">)", NONE,
                    ""},
        ForwardCase{"ToTheSamePage",
                    R"(<meta http-equiv="refresh" content="0; url=http://WWW.x.edu.cn#top">)", NONE,
                    ""},
        ForwardCase{"ToScript", R"~(<meta http-equiv="refresh" content="0;url=javascript:go()">)~",
                    NONE, ""},
        ForwardCase{"WithoutDelay", R"(<meta http-equiv="refresh" content="url=main.htm">)", NONE,
                    ""},
        ForwardCase{"ForBrowsersWithoutScript",
                    R"(<noscript><meta http-equiv="refresh" content="0;url=nojs.htm"></noscript>)",
                    NONE, ""},
        ForwardCase{"OtherHttpEquiv",
                    R"(<meta http-equiv="Content-Type" content="0; url=main.htm">)", NONE, ""}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Script, Forwarding,
    ::testing::Values(
        ForwardCase{"WindowLocationHref",
                    R"(<script>window.location.href = "/xxgk/index.html";</script>)", SCRIPT,
                    "http://www.x.edu.cn/xxgk/index.html"},
        ForwardCase{"BareLocationNoSemicolon",
                    "<script type='text/javascript'>location = 'main.htm'\n</script>"
                    "<body>正在跳转，请稍候……</body>",
                    SCRIPT, "http://www.x.edu.cn/main.htm"},
        ForwardCase{"DocumentLocation",
                    R"(<script>document.location.href="http://web.x.edu.cn/index.jsp"</script>)",
                    SCRIPT, "http://web.x.edu.cn/index.jsp"},
        ForwardCase{"TopLocation", R"(<script>window.top.location='portal/'</script>)", SCRIPT,
                    "http://www.x.edu.cn/portal/"},
        ForwardCase{"SelfLocationReplace", R"(<script>self.location.replace("home.htm");</script>)",
                    SCRIPT, "http://www.x.edu.cn/home.htm"},
        ForwardCase{"LocationAssign", R"(<script>window.location.assign('home.htm')</script>)",
                    SCRIPT, "http://www.x.edu.cn/home.htm"},
        ForwardCase{"OnloadHandler",
                    R"(<script>window.onload = function () { location.href = "home/"; };</script>)",
                    SCRIPT, "http://www.x.edu.cn/home/"},
        ForwardCase{
            "TimerCallback",
            R"(<script>setTimeout(function(){ window.location.href='home/' }, 1000)</script>)",
            SCRIPT, "http://www.x.edu.cn/home/"},
        ForwardCase{"TimerString", R"(<script>setTimeout("location.href='home/'", 500);</script>)",
                    SCRIPT, "http://www.x.edu.cn/home/"},
        ForwardCase{"ReadyArrow", R"(<script>$(() => { location.href = "home/" })</script>)",
                    SCRIPT, "http://www.x.edu.cn/home/"},
        ForwardCase{"HiddenInHtmlComment",
                    "<script language=javascript><!--\nwindow.location.href=\"home/\";\n//-->"
                    "</script>",
                    SCRIPT, "http://www.x.edu.cn/home/"},
        ForwardCase{"BodyOnload", R"(<body onload="location.href='home/'">请稍候</body>)", SCRIPT,
                    "http://www.x.edu.cn/home/"},
        ForwardCase{"AfterAMobileCheck",
                    "<script>if (/Android|iPhone/.test(navigator.userAgent)) {\n"
                    "  location.href = \"m/\";\n}\nlocation.href = \"pc/\";</script>",
                    SCRIPT, "http://www.x.edu.cn/pc/"},
        ForwardCase{"BeforeADelayedRefresh",
                    R"(<meta http-equiv="refresh" content="5;url=a.htm">)"
                    R"(<script>location.href = "b.htm"</script>)",
                    SCRIPT, "http://www.x.edu.cn/b.htm"},
        ForwardCase{"MobileOnlyWithoutBraces",
                    "<script>if (/Mobile|Android/i.test(navigator.userAgent))\n"
                    "  location.href = \"m/index.html\";</script><p>欢迎</p>",
                    NONE, ""},
        ForwardCase{"MobileOrDesktop",
                    "<script>if (/Mobile/.test(navigator.userAgent)) { location.href = 'm/'; }"
                    " else { location.href = 'pc/'; }</script>",
                    NONE, ""},
        ForwardCase{
            "MobileAndOperator",
            R"(<script>/iPhone/.test(navigator.userAgent) && (location.href = "m/");</script>)",
            NONE, ""},
        ForwardCase{"MobileTernary", R"(<script>!isMobile() ? 0 : location.href = "m/";</script>)",
                    NONE, ""},
        ForwardCase{"AddressGuard",
                    R"(<script>if (window.location.href.indexOf("www") < 0) {
                         window.location.href = "http://www.x.edu.cn/"; }</script>)",
                    NONE, "", "http://x.edu.cn/"},
        ForwardCase{"Concatenation", R"(<script>location.href = "/web/" + page;</script>)", NONE,
                    ""},
        ForwardCase{"Variable", R"(<script>var u = "home/"; location.href = u;</script>)", NONE,
                    ""},
        ForwardCase{"FunctionAClickCalls",
                    R"(<script>function go(){ location.href = 'enter/' }</script>)"
                    R"~(<button onclick="go()">进入</button>)~",
                    NONE, ""},
        ForwardCase{"ObjectMethod",
                    R"(<script>var nav = { open() { location.href = "x/" } };</script>)", NONE, ""},
        ForwardCase{"ClickArrow",
                    "<script>btn.onclick = () => location.href = \"x/\"\nvar a = 1;</script>", NONE,
                    ""},
        ForwardCase{"ScriptTarget", R"~(<script>location.href = "javascript:void(0)";</script>)~",
                    NONE, ""},
        ForwardCase{"NotJavaScript",
                    R"(<script type="text/template">location.href = "x/"</script>)", NONE, ""},
        ForwardCase{"ExternalScript", R"(<script src="go.js">location.href = "x/"</script>)", NONE,
                    ""},
        ForwardCase{"FullHomePageWithSearch",
                    R"~(<html><head><title>某某大学</title><script>
                       function doSearch() {
                         var q = document.getElementById("q").value;
                         window.location.href = "/search.jsp?q=" + encodeURIComponent(q);
                       }
                       function toEnglish() { window.location.href = "/en/"; }
                       </script></head><body>
                       <input id="q"><button onclick="doSearch()">搜索</button>
                       <a href="/xxgk/">学校概况</a><a href="/jgsz/">机构设置</a>
                       <a href="/xwzx/">新闻中心</a><a href="/tzgg/">通知公告</a>
                       <a href="/zsjy/">招生就业</a><a href="/en/">English</a>
                       <p>某某大学是一所以工为主、理工结合，经、管、文、法、艺等多学科协调发展的
                       高等学校。学校坐落于历史文化名城，校园环境优美，办学条件优越。学校现有全日制
                       在校本科生两万余人，研究生五千余人，教职工两千余人，其中专任教师一千三百余人。
                       学校坚持立德树人根本任务，深化教育教学改革，人才培养质量稳步提升。近年来，学校
                       承担国家级科研项目数百项，获省部级以上科研奖励百余项，社会服务能力不断增强。</p>
                       </body></html>)~",
                    NONE, ""}),
    case_name);

// The frame with the largest share of the window is the target: with "80,*" the second one, with
// "70%,30%" the first. Nested sets are followed down, so "100,*" leads to the inner set and its
// "200,*" to right.htm. When sizes are equal or missing, a name or id such as "Main" or "content"
// decides, in any letter case. If that fails too, the last frame with a source is taken: of three
// equal frames the third has no src, so b.htm wins. Blank and script sources count as nothing to
// show.
INSTANTIATE_TEST_SUITE_P(
    Frameset, Forwarding,
    ::testing::Values(
        ForwardCase{"FixedTopRestMain",
                    R"(<frameset rows="80,*"><frame src="top.htm" name="topFrame">)"
                    R"(<frame src="main.htm" name="mainFrame"></frameset>)",
                    FRAMESET, "http://www.x.edu.cn/main.htm"},
        ForwardCase{"AddressHider",
                    R"(<frameset rows="*,0" frameborder=0><frame src="http://web.x.edu.cn/">)"
                    R"(<frame src="about:blank"></frameset>)",
                    FRAMESET, "http://web.x.edu.cn/"},
        ForwardCase{"Nested",
                    R"(<frameset rows="100,*"><frame src="head.htm"><frameset cols="200,*">)"
                    R"(<frame src="left.htm"><frame src="right.htm"></frameset></frameset>)",
                    FRAMESET, "http://www.x.edu.cn/right.htm"},
        ForwardCase{"Percentages",
                    R"(<frameset cols="70%,30%"><frame src="a.htm"><frame src="b.htm"></frameset>)",
                    FRAMESET, "http://www.x.edu.cn/a.htm"},
        ForwardCase{
            "NoSizesNamedMain",
            R"(<frameset><frame name="nav" src="nav.htm"><frame NAME="Main" src="body.htm">)"
            R"(<frame src="foot.htm"></frameset>)",
            FRAMESET, "http://www.x.edu.cn/body.htm"},
        ForwardCase{"TieIdContent",
                    R"(<frameset cols="50%,50%"><frame id="content" src="a.htm">)"
                    R"(<frame src="b.htm"></frameset>)",
                    FRAMESET, "http://www.x.edu.cn/a.htm"},
        ForwardCase{"TieLastWithSource",
                    R"(<frameset rows="*,*,*"><frame src="a.htm"><frame src="b.htm"><frame>)"
                    R"(</frameset>)",
                    FRAMESET, "http://www.x.edu.cn/b.htm"},
        ForwardCase{"NoFrames", R"(<frameset rows="*,*"></frameset>)", NONE, ""},
        ForwardCase{"NothingToShow",
                    R"(<frameset rows="*,0"><frame src="javascript:''"><frame src="about:blank">)"
                    R"(</frameset>)",
                    NONE, ""}),
    case_name);

// An iframe stands for the page in two cases: it fills the window, by attributes or by style, or
// it is all the page has to show. In the first case a heading beside it does no harm; in the
// second it needs no size, and scripts and a 0 by 0 iframe are ignored. The video frame is full
// size too, but its page has four links of its own, so the visitor stays. Two full-size frames
// give no single target.
INSTANTIATE_TEST_SUITE_P(
    Iframe, Forwarding,
    ::testing::Values(
        ForwardCase{"FullSizeAttributes",
                    R"(<body style="margin:0"><iframe src="/portal/index.htm" width="100%")"
                    R"( height="100%" frameborder="0">您的浏览器不支持框架</iframe></body>)",
                    IFRAME, "http://www.x.edu.cn/portal/index.htm"},
        ForwardCase{"FullSizeStyleUnderAHeading",
                    R"(<h1>某某中学</h1><iframe src="home/")"
                    R"( style="width: 100%; HEIGHT: 100vh; border: 0"></iframe>)",
                    IFRAME, "http://www.x.edu.cn/home/"},
        ForwardCase{"AloneBesidesScriptsAndATracker",
                    R"(<body><script>var _hm = 1;</script><iframe src="home/"></iframe>)"
                    R"(<iframe src="http://stat.x.cn/c" width="0" height="0"></iframe></body>)",
                    IFRAME, "http://www.x.edu.cn/home/"},
        ForwardCase{"MapUnderAHeading",
                    R"(<h1>学校位置</h1><iframe src="map.htm" width="600" height="400"></iframe>)",
                    NONE, ""},
        ForwardCase{"VideoInAPage",
                    R"(<h1>校园风光</h1><a href="/">首页</a><a href="/xwzx/">新闻</a>)"
                    R"(<a href="/tzgg/">通知</a><a href="/xxgk/">概况</a>)"
                    R"(<iframe src="https://player.v.cn/x" width="100%" height="100%"></iframe>)",
                    NONE, ""},
        ForwardCase{"TwoFrames",
                    R"(<iframe src="a.htm" width="100%" height="100%"></iframe>)"
                    R"(<iframe src="b.htm" width="100%" height="100%"></iframe>)",
                    NONE, ""},
        ForwardCase{"Blank", R"(<iframe src="about:blank"></iframe>)", NONE, ""},
        ForwardCase{"HiddenOnly", R"(<iframe src="home/" style="display:none"></iframe>)", NONE,
                    ""}),
    case_name);

TEST(ForwardOf, ReadsARefreshOfADecodedGbkPage) {
  // The page as raw GBK bytes, two for each Chinese character. The refresh address itself contains
  // such bytes, so a wrong decoding would show up in the address and not only in the visible text.
  const std::string bytes =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
      "<META Http-Equiv='REFRESH' Content='0 ; URL = /xxgk/"
      "\xd1\xa7\xd0\xa3\xb8\xc5\xbf\xf6"  // 学校概况
      ".htm'><title>"
      "\xc4\xb3\xc4\xb3\xd6\xd0\xd1\xa7"  // 某某中学
      "</title></head><body>"
      "\xd5\xfd\xd4\xda\xbd\xf8\xc8\xeb"  // 正在进入
      "</body></html>";
  // Decoding has to come before parsing, because the tree works on the decoded text.
  PageTree page(decode_body(bytes, "gb2312").text);
  const std::optional<PageForward> forward = forward_of(page, SITE_ROOT);
  ASSERT_TRUE(forward.has_value());
  EXPECT_EQ(forward->kind, ForwardKind::meta_refresh);
  // The Chinese part of the path stays as readable characters; it is not percent-encoded.
  EXPECT_EQ(forward->address, "http://www.x.edu.cn/xxgk/学校概况.htm");
}

// forward_of reports a forward to a foreign host like any other and applies no whitelist.
TEST(ForwardOf, LeavesTheHostToTheCaller) {
  PageTree page(R"(<meta http-equiv="refresh" content="0;url=http://www.other.cn/">)");
  const std::optional<PageForward> forward = forward_of(page, SITE_ROOT);
  ASSERT_TRUE(forward.has_value());
  EXPECT_EQ(forward->address, "http://www.other.cn/");
  EXPECT_FALSE(in_whitelist(get_domain(forward->address), {"x.edu.cn"}));
}

// Where a click takes the visitor: a plain address given to location or window.open; not a
// computed one, one under a condition, or a call of the page's own functions.
TEST(ClickTarget, IsThePlainAddressTheHandlerOpens) {
  // Each pair is a handler and the address it opens, or nullopt when it names none. What follows
  // the address, such as "return false" or a window name, does not matter. A bare open() counts as
  // window.open, but myWin.open() is a method of some other object and does not. A javascript:
  // address is refused here just as it is for forwards.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"window.location.href='/news/list.asp?classid=1'",
       "http://www.x.edu.cn/news/list.asp?classid=1"},
      {"location='tzgg.asp';return false;", "http://www.x.edu.cn/tzgg.asp"},
      {"window.open('/jyjx/index.asp','_blank')", "http://www.x.edu.cn/jyjx/index.asp"},
      {"open(\"http://www.x.edu.cn/a.htm\")", "http://www.x.edu.cn/a.htm"},
      {"showMenu(3)", std::nullopt},
      {"if (ok) { location.href = '/x.asp'; }", std::nullopt},
      {"location.href = base + 'x.asp'", std::nullopt},
      {"myWin.open('/y.asp')", std::nullopt},
      {"window.open('javascript:void(0)')", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [handler, expected] : cases) {
    // EXPECT lets the loop go on after a failure, and the streamed handler shows which pair it
    // was.
    EXPECT_EQ(click_target(handler, SITE_ROOT), expected) << handler;
  }
}

// The frames a person sees: a block's iframe and each frame of a frameset, named by their title
// or name; hidden counters, script placeholders and the page itself are none.
TEST(ShownFrames, AreTheVisibleFramesOfThePage) {
  // Seven iframes, of which two are to be found. Three are hidden, each in a different way: zero
  // size, a display:none style and the hidden attribute. One has only a script as its source, and
  // "./" resolves to the site root, which is the page itself. The weather frame has no size at
  // all, and that must not be mistaken for being hidden.
  PageTree page(R"(<html><body>
    <div class="box"><h3>学校新闻</h3>
      <iframe src="news/top.asp" width="360" height="220" title="学校新闻"></iframe></div>
    <iframe src="/count.asp" width="0" height="0"></iframe>
    <iframe src="/stat.asp" style="display:none"></iframe>
    <iframe src="/tracker.asp" hidden></iframe>
    <iframe src="javascript:;" width="300" height="200"></iframe>
    <iframe src="./" width="300" height="200"></iframe>
    <iframe src="https://weather.example.com/w.html#now" name="weather"></iframe>
  </body></html>)");
  const std::vector<ShownFrame> frames = shown_frames(page, SITE_ROOT);
  // The size is asserted first, since the lines below index into the vector.
  ASSERT_EQ(frames.size(), 2u);
  // The frames come in the order of the page, with their addresses resolved like those of a
  // forward.
  EXPECT_EQ(frames[0].address, "http://www.x.edu.cn/news/top.asp");
  EXPECT_EQ(frames[0].name, "学校新闻");
  // The frame is kept although it lies on another host, and its fragment stays in the address.
  EXPECT_EQ(frames[1].address, "https://weather.example.com/w.html#now");
  // This iframe has no title attribute, so its name attribute is used instead.
  EXPECT_EQ(frames[1].name, "weather");

  // Here both frames are wanted, even the narrow menu of 180 pixels. forward_of would choose just
  // one frame of such a set, the one with the most room.
  PageTree frameset(R"(<html><frameset cols="180,*"><frame src="menu.htm" name="left">
    <frame src="main.htm" name="main"></frameset></html>)");
  const std::vector<ShownFrame> both = shown_frames(frameset, SITE_ROOT);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].address, "http://www.x.edu.cn/menu.htm");
  EXPECT_EQ(both[1].address, "http://www.x.edu.cn/main.htm");
}

}  // namespace
}  // namespace quorvane
