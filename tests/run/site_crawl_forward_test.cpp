// The default crawl at a site whose address answers with a page that only sends the visitor on:
// a refresh, a script, a frameset or a page-filling frame. The crawl goes on to the real home
// page and says so; a page on another site is not followed. Column pages that only open their
// first sub-column are followed alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine_fixture.h"
#include "school_site_pages.h"

namespace quorvane::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

const std::string ORIGIN = "https://www.sfzx.edu.cn";
const std::string START = ORIGIN + "/";

class SiteCrawlForwardTest : public ::testing::Test {
 protected:
  std::vector<ArticleRecord> crawl(long long max_pages = 12) {
    return env.engine
        .crawl_source("示范中学", {"官网", "示范中学官网", START, {"www.sfzx.edu.cn"}},
                      at(2025, 6, 1, 10), {.days = 30, .max_articles = 30, .max_pages = max_pages})
        .records;
  }
  // The real home page at `path`: a news block of two recent articles, linked relative to the
  // home page's own folder. Returns the articles' addresses.
  std::vector<std::string> real_home_at(const std::string& path) {
    const std::string up = path.find('/', 1) == std::string::npos ? "" : "../";
    const std::vector<ListEntry> news = {
        {"info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-25"},
        {"info/1002/2301.htm", "学校开展防溺水安全教育主题班会", "2025-06-18"},
    };
    std::vector<ListEntry> linked;
    for (const ListEntry& e : news) {
      env.fetcher.pages[site.url("/" + e.path)] = site.article({e.title, e.date});
      linked.push_back({up + e.path, e.title, e.date});
    }
    env.fetcher.pages[site.url(path)] = site.home({{"学校新闻", linked}});
    return {site.url("/" + news[0].path), site.url("/" + news[1].path)};
  }
  static std::vector<std::string> urls(const std::vector<ArticleRecord>& records) {
    std::vector<std::string> out;
    for (const ArticleRecord& r : records) out.push_back(r.article_url);
    return out;
  }

  EngineFixture env;
  SchoolSite site{ORIGIN, {{"/xxgk/xxjj.htm", "学校简介"}}};
};

struct ForwardCase {
  const char* name;
  std::string entry_page;  // what the site's address answers
  std::string target;      // the real home page's path
  std::string how;         // in the log's words
};

void PrintTo(const ForwardCase& c, std::ostream* os) {
  *os << c.name;
}

class SiteCrawlForwardFormTest : public SiteCrawlForwardTest,
                                 public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(SiteCrawlForwardFormTest, TheCrawlGoesOnToTheRealHomePage) {
  const ForwardCase& c = GetParam();
  env.fetcher.pages[START] = c.entry_page;
  const std::vector<std::string> articles = real_home_at(c.target);

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(urls(records), UnorderedElementsAre(articles[0], articles[1]));
  EXPECT_EQ(env.fetcher.count(site.url(c.target)), 1);
  EXPECT_THAT(env.messages(),
              Contains("入口页跳转：" + START + " -> " + site.url(c.target) + " | " + c.how));
}

INSTANTIATE_TEST_SUITE_P(
    SiteCrawlForwards, SiteCrawlForwardFormTest,
    ::testing::Values(
        ForwardCase{"Refresh",
                    "<html><head><meta http-equiv=\"refresh\" "
                    "content=\"0;url=/index/index.html\"></head><body></body></html>",
                    "/index/index.html", "页面自动刷新跳转"},
        ForwardCase{"Script",
                    "<html><head><title>示范中学</title><script "
                    "type=\"text/javascript\">window.location.href='main.html';</script></head>"
                    "<body></body></html>",
                    "/main.html", "脚本跳转"},
        ForwardCase{"Frameset",
                    "<html><head><title>示范中学</title></head><frameset rows=\"*\" "
                    "frameborder=\"no\"><frame src=\"/web/index.htm\" name=\"mainFrame\">"
                    "</frameset></html>",
                    "/web/index.htm", "框架页"},
        ForwardCase{"PageFillingFrame",
                    "<html><head><title>示范中学</title></head><body style=\"margin:0\"><iframe "
                    "src=\"/portal/index.html\" width=\"100%\" height=\"100%\" "
                    "frameborder=\"0\"></iframe></body></html>",
                    "/portal/index.html", "整页内嵌框架"}),
    [](const ::testing::TestParamInfo<ForwardCase>& param_info) {
      return std::string(param_info.param.name);
    });

class SiteCrawlColumnForwardTest : public SiteCrawlForwardTest,
                                   public ::testing::WithParamInterface<long long> {};

TEST_P(SiteCrawlColumnForwardTest, AColumnThatOpensItsFirstSubColumnIsReadThere) {
  // The menu's 德育之窗 answers with a page that only refreshes to its first sub-column, the
  // way many column pages do; the sub-column lists the recent articles. The page that forwards
  // shows nothing of its own: with room for the home page and one column, the column is still
  // read where it forwards to.
  SchoolSite moral{ORIGIN, {{"/dyzc/index.html", "德育之窗"}, {"/xxgk/xxjj.htm", "学校简介"}}};
  env.fetcher.pages[START] = moral.home({});
  env.fetcher.pages[moral.url("/dyzc/index.html")] =
      "<html><head><meta http-equiv=\"refresh\" content=\"0;URL=./gqxjh/\"></head>"
      "<body></body></html>";
  const std::vector<ListEntry> talks = {
      {"/dyzc/gqxjh/202506/t20250623_1201.html", "国旗下讲话：珍爱生命 预防溺水", "2025-06-23"},
      {"/dyzc/gqxjh/202506/t20250616_1188.html", "国旗下讲话：文明礼仪伴我行", "2025-06-16"},
  };
  env.fetcher.pages[moral.url("/dyzc/gqxjh/")] = moral.list("国旗下讲话", talks);
  for (const ListEntry& e : talks) {
    env.fetcher.pages[moral.url(e.path)] = moral.article({e.title, e.date});
  }

  const std::vector<ArticleRecord> records = crawl(GetParam());

  EXPECT_THAT(urls(records),
              UnorderedElementsAre(moral.url(talks[0].path), moral.url(talks[1].path)));
  EXPECT_THAT(env.messages(), Contains("栏目页跳转：" + moral.url("/dyzc/index.html") + " -> " +
                                       moral.url("/dyzc/gqxjh/") + " | 页面自动刷新跳转"));
}

INSTANTIATE_TEST_SUITE_P(PageBudgets, SiteCrawlColumnForwardTest, ::testing::Values(12, 2),
                         [](const ::testing::TestParamInfo<long long>& budget) {
                           return "MaxPages" + std::to_string(budget.param);
                         });

TEST_F(SiteCrawlForwardTest,
       OnceAMenuItemOpenedItsFirstSubColumnTheOthersAreNotReadForTheirOwnPage) {
  // Two items over sub-menus whose pages only refresh to their first sub-column, and a column of
  // the menu that lists the recent articles. With room for three pages, the crawl reads one
  // item, learns that items only forward here, and reads the column rather than the other item.
  const std::string sub_menu =
      "<ul><li><a href=\"/dyzc/xwgf/\">行为规范</a></li>"
      "<li><a href=\"/dyzc/xljk/\">心理健康</a></li></ul>";
  const std::string teachers_menu =
      "<ul><li><a href=\"/szdw/msfc/\">名师风采</a></li>"
      "<li><a href=\"/szdw/jyz/\">教研组</a></li></ul>";
  env.fetcher.pages[START] =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>示范中学</title></head><body>"
      "<div class=\"nav\"><ul><li><a href=\"/\">首页</a></li>"
      "<li><a href=\"/tytd/\">体艺天地</a></li>"
      "<li><a href=\"/dyzc/index.html\">德育之窗</a>" +
      sub_menu +
      "</li>"
      "<li><a href=\"/szdw/index.html\">师资队伍</a>" +
      teachers_menu +
      "</li>"
      "</ul></div><p>版权所有 © 2025 示范中学</p></body></html>";
  for (const auto& [item, first_sub] :
       {std::pair{"/dyzc/index.html", "xwgf"}, std::pair{"/szdw/index.html", "msfc"}}) {
    env.fetcher.pages[site.url(item)] =
        std::string("<html><head><meta http-equiv=\"refresh\" content=\"0;URL=./") + first_sub +
        "/\"></head><body></body></html>";
  }
  env.fetcher.pages[site.url("/dyzc/xwgf/")] = site.list("行为规范", {});
  const std::vector<ListEntry> sports = {
      {"/tytd/202506/t20250628_1301.html", "我校田径队在区运动会上获团体第一", "2025-06-28"},
      {"/tytd/202506/t20250620_1290.html", "校园艺术节文艺汇演圆满落幕", "2025-06-20"},
  };
  env.fetcher.pages[site.url("/tytd/")] = site.list("体艺天地", sports);
  for (const ListEntry& e : sports)
    env.fetcher.pages[site.url(e.path)] = site.article({e.title, e.date});

  const std::vector<ArticleRecord> records = crawl(3);

  EXPECT_THAT(urls(records),
              UnorderedElementsAre(site.url(sports[0].path), site.url(sports[1].path)));
  EXPECT_EQ(env.fetcher.count(site.url("/szdw/index.html")), 0);
}

// Frames show pages of the site inside another: the home page's news block stands in an
// iframe, or the site is a frameset whose main frame opens a welcome page and whose menu frame
// names the columns. A person reads the news in the frame, or follows the menu.
struct FrameCase {
  const char* name;
  std::string home;         // what the site's address answers
  std::string shown_page;   // the page the frame shows
  bool shows_menu = false;  // it shows the menu of columns, not the news list itself
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class SiteCrawlFrameTest : public SiteCrawlForwardTest,
                           public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SiteCrawlFrameTest, TheNewsAPageShowsInAFrameIsRead) {
  const FrameCase& c = GetParam();
  env.fetcher.pages[START] = c.home;
  env.fetcher.pages[site.url("/main.htm")] =
      "<html><head><meta charset=\"utf-8\"><title>示范中学</title></head><body>"
      "<h1>欢迎访问示范中学</h1><img src=\"/images/school.jpg\" alt=\"\"></body></html>";
  const std::vector<ListEntry> news = {
      {"/news/show.asp?id=802", "我校举行2025届高三毕业典礼", "2025-06-25"},
      {"/news/show.asp?id=801", "学校开展防溺水安全教育主题班会", "2025-06-18"},
  };
  std::string list = "<html><head><meta charset=\"utf-8\"></head><body><table>";
  for (const ListEntry& e : news) {
    list += "<tr><td><a href=\"" + e.path + "\" target=\"_blank\">" + e.title + "</a></td><td>" +
            e.date + "</td></tr>";
    env.fetcher.pages[site.url(e.path)] = site.article({e.title, e.date});
  }
  list += "</table></body></html>";
  const std::string news_list = c.shows_menu ? "/news/list.asp" : c.shown_page;
  env.fetcher.pages[site.url(news_list)] = list;
  if (c.shows_menu) {
    env.fetcher.pages[site.url(c.shown_page)] =
        "<html><head><meta charset=\"utf-8\"></head><body><ul>"
        "<li><a href=\"/xxgk/xxjj.htm\" target=\"main\">学校简介</a></li>"
        "<li><a href=\"/news/list.asp\" target=\"main\">学校新闻</a></li></ul></body></html>";
  }
  // Pages a person does not read for news: a hidden counter's and another site's.
  env.fetcher.pages[site.url("/count.asp")] = list;
  env.fetcher.pages["https://weather.example.com/widget.html"] = list;

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(urls(records), UnorderedElementsAre(site.url(news[0].path), site.url(news[1].path)));
  EXPECT_EQ(env.fetcher.count(site.url(c.shown_page)), 1);
  EXPECT_EQ(env.fetcher.count(site.url(news_list)), 1);
  EXPECT_EQ(env.fetcher.count(site.url("/count.asp")), 0);
  EXPECT_EQ(env.fetcher.count("https://weather.example.com/widget.html"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SiteCrawlFrames, SiteCrawlFrameTest,
    ::testing::Values(
        FrameCase{"NewsBlockInAnIframe",
                  "<html><head><meta charset=\"utf-8\"><title>示范中学</title></head><body>"
                  "<div class=\"nav\"><a href=\"/xxgk/xxjj.htm\">学校简介</a></div>"
                  "<div class=\"box\"><h3>学校新闻</h3><iframe src=\"news/top.asp\" "
                  "width=\"360\" height=\"220\" frameborder=\"0\" scrolling=\"no\"></iframe></div>"
                  "<iframe src=\"/count.asp\" width=\"0\" height=\"0\"></iframe>"
                  "<iframe src=\"https://weather.example.com/widget.html\" width=\"200\" "
                  "height=\"60\"></iframe>"
                  "<p>版权所有 © 2025 示范中学</p></body></html>",
                  "/news/top.asp"},
        FrameCase{"MenuFrameOfAFrameset",
                  "<html><head><title>示范中学</title></head><frameset cols=\"180,*\">"
                  "<frame src=\"/menu.htm\" name=\"left\"><frame src=\"/main.htm\" name=\"main\">"
                  "</frameset></html>",
                  "/menu.htm", true}),
    [](const ::testing::TestParamInfo<FrameCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(SiteCrawlForwardTest, TheSitesOtherNameIsTheSiteAnotherHostIsNot) {
  // The server sends www.sfzx.edu.cn to sfzx.edu.cn, the school's own site under its other
  // name: the crawl reads it as the site. A page that refreshes to the other name alike.
  SchoolSite bare{"https://sfzx.edu.cn", {{"/xxgk/xxjj.htm", "学校简介"}}};
  const std::vector<ListEntry> news = {
      {"/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-25"},
      {"/info/1002/2301.htm", "学校开展防溺水安全教育主题班会", "2025-06-18"},
  };
  for (const ListEntry& e : news)
    env.fetcher.pages[bare.url(e.path)] = bare.article({e.title, e.date});
  env.fetcher.pages[bare.url("/index.html")] = bare.home({{"学校新闻", news}});
  env.fetcher.redirects[START] = bare.url("/index.html");

  std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(urls(records), UnorderedElementsAre(bare.url(news[0].path), bare.url(news[1].path)));
  for (const ArticleRecord& r : records) EXPECT_EQ(r.is_main_domain, "是") << r.article_url;

  env.fetcher.redirects.clear();
  env.fetcher.pages[START] =
      "<html><head><meta http-equiv=\"refresh\" content=\"0;url=https://sfzx.edu.cn/index.html\">"
      "</head><body></body></html>";
  records = crawl();
  EXPECT_THAT(urls(records), UnorderedElementsAre(bare.url(news[0].path), bare.url(news[1].path)));
  EXPECT_THAT(env.messages(), Contains("入口页跳转：" + START + " -> " + bare.url("/index.html") +
                                       " | 页面自动刷新跳转"));
}

TEST_F(SiteCrawlForwardTest, AServerRedirectToAnotherSiteIsSaidAndItsLinksAreNotFollowed) {
  // The school moved to a new domain; the old one redirects there.
  SchoolSite moved{"https://www.sfzx.cn", {{"/xxgk/xxjj.htm", "学校简介"}}};
  const std::vector<ListEntry> news = {
      {"/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-25"},
  };
  env.fetcher.pages[moved.url(news[0].path)] = moved.article({news[0].title, news[0].date});
  env.fetcher.pages[moved.url("/")] = moved.home({{"学校新闻", news}});
  env.fetcher.redirects[START] = moved.url("/");

  const std::vector<ArticleRecord> records = crawl();

  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, "未抓到有效文章");
  EXPECT_EQ(env.fetcher.count(moved.url(news[0].path)), 0);
  EXPECT_THAT(env.messages(), Contains("入口页跳转到其他网站，未跟随：" + START + " -> " +
                                       moved.url("/") + " | 服务器重定向"));
}

TEST_F(SiteCrawlForwardTest, AForwardToAnotherSiteIsNotFollowed) {
  // The school moved its site; the old address sends visitors to the new one.
  env.fetcher.pages[START] =
      "<html><head><meta http-equiv=\"refresh\" content=\"0;url=https://www.sfzx.cn/\"></head>"
      "<body></body></html>";
  env.fetcher.pages["https://www.sfzx.cn/"] = site.home({});

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(env.fetcher.requests, ElementsAre(START));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, "未抓到有效文章");
  EXPECT_THAT(env.messages(), Contains("入口页跳转到其他网站，未跟随：" + START +
                                       " -> https://www.sfzx.cn/ | 页面自动刷新跳转"));
}

}  // namespace
}  // namespace quorvane::testing
