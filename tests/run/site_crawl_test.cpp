// The default crawl over a small school site held by the fake fetcher: which pages become rows,
// which columns are read, how far a list is paged, which articles are opened first, repeats, the
// closing line's figures, the requests it makes and the articles it reaches through their
// "上一篇/下一篇" links. The cut-off is 2025-06-01 10:00: entries dated 2025-06-01 or before are
// older.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/text_helpers.h"
#include "engine/run/collection_engine.h"
#include "engine_fixture.h"
#include "fake_fetcher.h"
#include "school_site_pages.h"

namespace quorvane::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// It has no trailing slash because site paths begin with one: crawl() adds the slash for the home
// page, and row_paths() cuts exactly this length off an address.
const std::string ORIGIN = "https://www.sfzx.edu.cn";
// This must stay the host part of ORIGIN: crawl() hands it to the engine with the source, and the
// politeness test compares the domain of each request with it.
const std::string HOST = "www.sfzx.edu.cn";

// The fake fetcher, watched for requests made at the same time or from more than one thread.
class WatchedFetcher : public FakeFetcher {
 public:
  // The guard is made before the base call and destroyed after its result is ready, so the whole
  // request counts as in flight.
  std::string get(const std::string& url) override {
    const InFlight guard(*this);
    return FakeFetcher::get(url);
  }
  // Script requests share the counters with page requests, so a get() and a send() that overlap
  // would count as two in flight.
  ScriptReply send(const ScriptRequest& request) override {
    const InFlight guard(*this);
    return FakeFetcher::send(request);
  }

  // The peak since the fetcher was made; nothing lowers it. It is 0 when no request was made, so a
  // test that expects 1 also proves that the crawl asked for something.
  int most_in_flight() const { return most_; }
  // The set is not atomic, so even reading its size takes the lock.
  size_t threads() {
    const std::lock_guard lock(mutex_);
    return threads_.size();
  }

 private:
  // Marks one request as running for as long as the object lives: the constructor records the new
  // count and the calling thread, the destructor takes the request off again.
  struct InFlight {
    explicit InFlight(WatchedFetcher& f) : fetcher(f) {
      // The increment and the read are one atomic step, so of two requests that start together one
      // gets 1 and the other 2; neither overlap is lost.
      const int now = ++fetcher.in_flight_;
      int most = fetcher.most_.load();
      // Raises the peak without a lock. A failed exchange reloads `most` with the stored value:
      // with now = 2 and a peak of 1, another thread may store 3 first; then `most` becomes 3, the
      // loop ends and the higher peak stays.
      while (now > most && !fetcher.most_.compare_exchange_weak(most, now)) {
      }
      {
        // The lock covers the insert alone and is released before the sleep, so requests made side
        // by side do not queue here.
        const std::lock_guard lock(fetcher.mutex_);
        fetcher.threads_.insert(std::this_thread::get_id());
      }
      // Long enough for a second request made alongside to be seen.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Being in the destructor, the decrement also happens when the base class call throws, so a
    // failed fetch does not leave the count too high.
    ~InFlight() { --fetcher.in_flight_; }
    // The destructor still uses this reference, so the guard must not outlive the fetcher; as a
    // local of get() and send() it cannot.
    WatchedFetcher& fetcher;
  };

  // The two counters are atomic and need no lock; mutex_ guards threads_ only.
  std::atomic<int> in_flight_{0};
  std::atomic<int> most_{0};
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

// The site under test is whatever page() and article() have put into the fetcher; crawl() runs the
// engine over it, and the helpers below turn rows, requests and log lines into short values to
// compare. GoogleTest makes a new fixture for each test, so requests and log lines start empty.
class SiteCrawlTest : public ::testing::Test {
 protected:
  // Reads the cut-off, the settings and the stored pages as they are at the call, so a test
  // changes them before it crawls.
  std::vector<ArticleRecord> crawl() {
    return engine
        .crawl_source("示范中学", {"官网", "示范中学官网", ORIGIN + "/", {HOST}}, cutoff, settings)
        .records;
  }

  void page(const std::string& path, std::string html) {
    // Pages are keyed by full address and a second page at the same path replaces the first. An
    // address without an entry here is one the fake site does not hold.
    fetcher.pages[site.url(path)] = std::move(html);
  }
  // An article page and the list entry that leads to it, dated alike unless `page_date` differs.
  ListEntry article(const std::string& path, const std::string& title, const std::string& date,
                    const std::string& column = "新闻中心", std::string page_date = "") {
    // The page and the list entry are dated separately so that they can disagree. With date "" and
    // page_date "2025-06-20" the list shows no date while the page shows 2025-06-20; with
    // page_date left empty, both carry `date`.
    page(path, site.article({title, page_date.empty() ? date : page_date, "12", column}));
    return {path, title, date};
  }
  int requests_of(const std::string& path) const { return fetcher.count(site.url(path)); }

  // The rows' addresses as site paths; the placeholder has none.
  static std::vector<std::string> row_paths(const std::vector<ArticleRecord>& records) {
    // The order of the records is kept. An address outside the site is passed on whole, so a row
    // from another host shows up in a failed comparison instead of being cut to a misleading path.
    std::vector<std::string> out;
    for (const ArticleRecord& r : records) {
      out.push_back(r.article_url.starts_with(ORIGIN) ? r.article_url.substr(ORIGIN.size())
                                                      : r.article_url);
    }
    return out;
  }
  static std::vector<std::string> paths_of(const std::vector<ListEntry>& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries) out.push_back(e.path);
    return out;
  }

  // Takes the lines out of the log queue and strips the time stamp, so a test compares the text
  // alone. Lines taken here are gone for a later call.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& line : channel.log_queue.take_all()) {
      // This has to match the stamp made from the channel's fixed clock, which also returns
      // LOG_TIME; a line without it is kept unchanged.
      const std::string prefix = "[" + std::string(LOG_TIME) + "] ";
      out.push_back(line.starts_with(prefix) ? line.substr(prefix.size()) : line);
    }
    return out;
  }
  // The source's closing line, or "" when there is none.
  std::string closing_line() {
    // When several lines match, the last one wins, which is the one from the latest crawl.
    std::string found;
    for (std::string& line : messages()) {
      // The vector returned by messages() is a temporary that the range-for keeps alive for the
      // whole loop, so its line can be moved out instead of copied.
      if (line.starts_with("完成入口：")) found = std::move(line);
    }
    return found;
  }

  // The order of these members matters: the engine is built from the fetcher and the channel, so
  // both come before it, and it is destroyed before them.
  WatchedFetcher fetcher;
  QueuedRunChannel channel{"unused-output", [] { return std::string(LOG_TIME); }};
  CollectionEngine engine{fetcher, channel, "http://search.test"};
  // The default menu. Tests with another menu assign a new SchoolSite first, before they build
  // pages, because article(), list() and home() are asked of the site that is current at that
  // moment.
  SchoolSite site{
      ORIGIN,
      {{"/xxgk/xxjj.htm", "学校简介"}, {"/xwzx.htm", "新闻中心"}, {"/tzgg.htm", "通知公告"}}};
  LocalDateTime cutoff = at(2025, 6, 1, 10);
  // The limits are wider than the small sites here need, so they do not decide a result by
  // accident; a test about a limit lowers that one only.
  RunSettings settings{.days = 30, .max_articles = 30, .max_pages = 12, .exact_rules = false};
};

// ---- Only articles are rows

TEST_F(SiteCrawlTest, TheSchoolsOwnPagesInItsMenuAreNeverRows) {
  site = SchoolSite(ORIGIN, {{"/xxgk/xxjj.htm", "学校简介"},
                             {"/xxgk/xrld.htm", "现任领导"},
                             {"/xzxx.htm", "校长信箱"},
                             {"/xxwz.htm", "学校位置"},
                             {"/xwzx.htm", "新闻中心"},
                             {"/login.htm", "登录"}});
  page("/xxgk/xxjj.htm", site.about_page());
  page("/xxgk/xrld.htm", site.leaders_page());
  page("/xzxx.htm", site.mailbox_page());
  page("/xxwz.htm", site.location_page());
  page("/login.htm", site.login_page());
  // The first three are recent and the last, of 2025-05-20, is older than the cut-off, so the list
  // has an entry that must not become a row.
  const std::vector<ListEntry> news = {
      article("/info/1002/2305.htm", "我校举行2025届高三毕业典礼", "2025-06-26"),
      article("/info/1002/2304.htm", "我校学子在省青少年科技创新大赛中获佳绩", "2025-06-18"),
      article("/info/1002/2303.htm", "学校开展防溺水安全教育主题班会", "2025-06-09"),
      article("/info/1002/2302.htm", "学校召开五月份教职工大会", "2025-05-20"),
  };
  page("/xwzx.htm", site.list("新闻中心", news));
  // The home block shows just the two newest entries, both recent, so it does not prove that the
  // recent news ends there.
  page("/", site.home({{"学校新闻", {news[0], news[1]}, "/xwzx.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  // news[2] is shown in the column's list alone, so its row proves that the list was read.
  EXPECT_THAT(row_paths(records), UnorderedElementsAre(news[0].path, news[1].path, news[2].path));
  // Pages that never list articles are not even opened.
  for (const char* path :
       {"/xxgk/xxjj.htm", "/xxgk/xrld.htm", "/xzxx.htm", "/xxwz.htm", "/login.htm"}) {
    // All five pages are held by the fetcher and could be served, so a count of 0 means the crawl
    // chose not to ask.
    EXPECT_EQ(requests_of(path), 0) << path;
  }
}

// One kind of page behind a list entry, with the verdict expected for it.
struct RoleCase {
  const char* name;
  const char* path;   // where the list entry leads
  const char* title;  // the entry's text
  // A plain function pointer, so the lambdas given for it cannot capture anything; the page is
  // built from the fixture's site only when the test runs.
  std::string (*page)(const SchoolSite&);
  // Decides two checks: whether the path is among the rows, and whether the closing line counts 0
  // or 1 pages that are no articles.
  bool row;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it a struct like this one is printed as raw bytes.
void PrintTo(const RoleCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins the crawl helpers of the fixture with GetParam().
class SiteCrawlRoleTest : public SiteCrawlTest, public ::testing::WithParamInterface<RoleCase> {};

// A notice list shows one entry of each kind beside an ordinary notice: the page behind it is
// opened, and it is a row only when it reads as an article.
TEST_P(SiteCrawlRoleTest, AnOpenedPageIsARowOnlyWhenItIsAnArticle) {
  site = SchoolSite(ORIGIN, {{"/xxgk/xxjj.htm", "学校简介"}});
  const RoleCase& c = GetParam();
  page(c.path, c.page(site));
  // The control: its row shows that the crawl ran and read the block, so the absence of the other
  // entry's row is a verdict on that page.
  const ListEntry ordinary =
      article("/info/1003/2401.htm", "关于做好2025年暑期安全工作的通知", "2025-06-20", "通知公告");
  // The entry under test is dated 2025-06-22, after the cut-off and newer than the ordinary
  // notice, so its age cannot be what keeps it out.
  page("/", site.home({{"最新公告", {{c.path, c.title, "2025-06-22"}, ordinary}}}));

  const std::vector<std::string> rows = row_paths(crawl());

  // One request is expected for the About case too, although the menu also links that path: being
  // an entry of a dated list gets it opened.
  EXPECT_EQ(requests_of(c.path), 1);
  EXPECT_THAT(rows, Contains(ordinary.path));
  if (c.row) {
    EXPECT_THAT(rows, Contains(c.path));
  } else {
    EXPECT_THAT(rows, Not(Contains(c.path)));
  }
  // Checks the reason as well as the outcome: the page must be counted as no article, not dropped
  // on some other ground.
  EXPECT_THAT(closing_line(), HasSubstr(c.row ? "非文章页 0 页" : "非文章页 1 页"));
}

// A list page that sits behind a list entry. All twelve of its entries are dated in May 2025,
// before the cut-off, so nothing on it could add a row of its own.
std::string old_news_list(const SchoolSite& site) {
  std::vector<ListEntry> entries;
  for (int day = 1; day <= 12; ++day) {
    // Pads the day to two digits for the address and the date: day 3 gives "03", hence
    // "/info/1002/2103.htm" and "2025-05-03", while the title keeps the plain 3.
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    entries.push_back({"/info/1002/21" + dd + ".htm", "五月第" + std::to_string(day) + "期校园新闻",
                       "2025-05-" + dd});
  }
  // The loop builds the entries oldest first; reversing them puts 2025-05-12 at the top and
  // 2025-05-01 at the end, newest first like the other lists here.
  std::reverse(entries.begin(), entries.end());
  return site.list("毕业季专题", entries);
}

// The first six cases are pages of the school itself or a list and must give no row. The last
// three are articles with hardly any text: one sentence, one attachment link, or photos alone.
// They guard against a rule that takes a short body for a page that is no article.
INSTANTIATE_TEST_SUITE_P(
    SiteCrawlRoles, SiteCrawlRoleTest,
    ::testing::Values(
        RoleCase{"About", "/xxgk/xxjj.htm", "学校简介（2025年更新）",
                 [](const SchoolSite& s) { return s.about_page(); }, false},
        RoleCase{"Leaders", "/xxgk/xrld.htm", "现任领导班子成员及分工",
                 [](const SchoolSite& s) { return s.leaders_page(); }, false},
        RoleCase{"Mailbox", "/xzxx.htm", "校长信箱使用说明",
                 [](const SchoolSite& s) { return s.mailbox_page(); }, false},
        RoleCase{"Location", "/xxwz.htm", "学校位置与乘车路线",
                 [](const SchoolSite& s) { return s.location_page(); }, false},
        RoleCase{"Login", "/yhdl.htm", "教职工登录入口说明",
                 [](const SchoolSite& s) { return s.login_page(); }, false},
        RoleCase{"List", "/xwzx/byjzt.htm", "2025年毕业季专题报道", old_news_list, false},
        RoleCase{"OneLineNotice", "/info/1003/2402.htm", "关于端午节放假安排的通知",
                 [](const SchoolSite& s) {
                   return s.article({"关于端午节放假安排的通知", "2025-06-22", "35", "通知公告",
                                     "<p>5月31日至6月2日放假，共3天。</p>"});
                 },
                 true},
        RoleCase{"AttachmentOnly", "/info/1003/2403.htm", "2025年秋季招生计划公示",
                 [](const SchoolSite& s) {
                   return s.article({"2025年秋季招生计划公示", "2025-06-22", "210", "通知公告",
                                     "<p>附件：<a href=\"/upload/2025/zsjh.pdf\">"
                                     "2025年秋季招生计划.pdf</a></p>"});
                 },
                 true},
        RoleCase{"PhotosOnly", "/info/1003/2404.htm", "校园开放日活动剪影",
                 [](const SchoolSite& s) {
                   return s.article({"校园开放日活动剪影", "2025-06-22", "88", "通知公告",
                                     "<p><img src=\"/upload/2025/kfr1.jpg\"></p><p><img "
                                     "src=\"/upload/2025/kfr2.jpg\"></p><p><img "
                                     "src=\"/upload/2025/kfr3.jpg\"></p>"});
                 },
                 true}),
    [](const ::testing::TestParamInfo<RoleCase>& param_info) {
      // The name becomes part of the test's name, so it has to be unique within the suite and made
      // of letters and digits only.
      return std::string(param_info.param.name);
    });

// ---- Columns

TEST_F(SiteCrawlTest, ColumnsComeFromTheMenuAndTheHomeBlocksMoreLinks) {
  // 新闻中心 is in the menu only; 校园动态 only behind its home block's "更多"; 学校要闻 is a
  // home block without a column page.
  site = SchoolSite(ORIGIN, {{"/xxgk/xxjj.htm", "学校简介"}, {"/xwzx.htm", "新闻中心"}});
  // These two entries appear in the home block and in no list, so their rows can come only from
  // reading the home page itself.
  const ListEntry y1 =
      article("/info/1001/2202.htm", "省教育厅专家组莅临我校调研指导", "2025-06-26");
  const ListEntry y2 =
      article("/info/1001/2201.htm", "我校召开2025年党风廉政建设工作会议", "2025-06-24");
  // campus[2] is missing from the home block and campus[3] is older than the cut-off: the first
  // shows that the list behind the block's link was read, the second that age still applies there.
  const std::vector<ListEntry> campus = {
      article("/info/1004/2504.htm", "高一年级开展研学旅行活动", "2025-06-23", "校园动态"),
      article("/info/1004/2503.htm", "学校举行第三十届田径运动会", "2025-06-21", "校园动态"),
      article("/info/1004/2502.htm", "校园读书节系列活动圆满落幕", "2025-06-15", "校园动态"),
      article("/info/1004/2501.htm", "学校举行消防应急疏散演练", "2025-05-20", "校园动态"),
  };
  const std::vector<ListEntry> news = {
      article("/info/1002/2303.htm", "我校教师在市优质课评比中获一等奖", "2025-06-25"),
      article("/info/1002/2302.htm", "学校举行心理健康教育月启动仪式", "2025-06-16"),
      article("/info/1002/2301.htm", "学校召开期中考试质量分析会", "2025-05-28"),
  };
  page("/xydt.htm", site.list("校园动态", campus));
  page("/xwzx.htm", site.list("新闻中心", news));
  // The campus block ends at 2025-06-21, still recent, so there may be more behind its link and
  // the list has to be read.
  page("/", site.home({{"学校要闻", {y1, y2}}, {"校园动态", {campus[0], campus[1]}, "/xydt.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_EQ(requests_of("/xwzx.htm"), 1);
  EXPECT_EQ(requests_of("/xydt.htm"), 1);
  // Seven rows: two from the block without a column, three of the four campus entries and two of
  // the three news entries.
  EXPECT_THAT(row_paths(records),
              UnorderedElementsAre(y1.path, y2.path, campus[0].path, campus[1].path, campus[2].path,
                                   news[0].path, news[1].path));
}

TEST_F(SiteCrawlTest, AColumnWhoseListIsDataForItsScriptIsReadAsTheBrowserShowsIt) {
  // A bureau's site group: the column page carries its entries in a data block that its script
  // turns into the list; the third entry is older than the cut-off.
  site = SchoolSite(ORIGIN, {{"/col/col1234/index.html", "通知公告"}});
  const std::vector<ListEntry> notices = {
      article("/art/2025/6/20/art_1234_5678.html", "关于做好暑期安全工作的通知", "2025-06-20"),
      article("/art/2025/6/12/art_1234_5650.html", "关于开展全县中小学教师培训的通知",
              "2025-06-12"),
      article("/art/2025/5/8/art_1234_5601.html", "关于举办春季运动会的通知", "2025-05-08"),
  };
  // Collects the entries in the form in which the page's data block carries them.
  std::string records;
  for (const ListEntry& e : notices) {
    // Each list item is wrapped in CDATA inside a script element. An HTML parser takes a script's
    // content as plain text, so these links are not part of the page's own markup and have to be
    // read out of the data.
    records += "<record><![CDATA[\n<li><a href=\"" + e.path + "\" target=\"_blank\">" + e.title +
               "</a><span class=\"bt-data-time\">" + e.date + "</span></li>\n]]></record>";
  }
  page("/col/col1234/index.html",
       "<html><head><meta charset=\"utf-8\"><title>通知公告</title></head><body>"
       "<div class=\"position\">当前位置：首页 &gt; 通知公告</div><div id=\"45218\">"
       "<script type=\"text/xml\"><datastore><nextgroup><![CDATA[<a href=\"/module/web/jpage/"
       "dataproxy.jsp?page=1&columnid=1234&unitid=45218\"></a>]]></nextgroup><recordset>" +
           records +
           "</recordset></datastore></script>"
           "<script language=\"javascript\" src=\"/module/web/jpage/jpage.js\"></script></div>"
           "</body></html>");
  // The home page shows no entries, so the column can be reached through the menu alone.
  page("/", site.home({}));

  const std::vector<ArticleRecord> records_made = crawl();

  EXPECT_THAT(row_paths(records_made), UnorderedElementsAre(notices[0].path, notices[1].path));
  // The page of the third entry exists, so 0 requests means that the date in the data block was
  // read and ruled it out.
  EXPECT_EQ(requests_of(notices[2].path), 0);
}

TEST_F(SiteCrawlTest, AnOldStyleSiteOfTableCellsPictureButtonsAndBrokenLines) {
  // An ASP news system of the kind many primary schools still run: the home page's blocks are
  // table cells whose entries are lines separated by <br> with the date after each title, and
  // whose 更多 is a picture cut from the design; the column's list pages on with 下一页.
  const auto line = [](const ListEntry& e) {
    // The date stands outside the link, in brackets before the line break, so it has to be matched
    // to the title in front of it rather than to an element around both.
    return "<img src=\"/images/dot.gif\"> <a href=\"" + e.path + "\" target=\"_blank\">" + e.title +
           "</a> <font color=\"#999999\">(" + e.date + ")</font><br>";
  };
  std::vector<ListEntry> news;
  const char* titles[] = {"我校举行冬季运动会开幕式", "四年级开展科技节系列活动",
                          "家长开放日活动圆满结束",   "秋季教研活动周启动",
                          "学校召开安全工作专题会议", "一年级新生入学适应教育",
                          "教师参加区级优质课评比",   "学校开展防溺水安全教育"};
  const char* dates[] = {"2025-06-28", "2025-06-24", "2025-06-19", "2025-06-15",
                         "2025-06-10", "2025-06-05", "2025-05-28", "2025-05-20"};
  // The ids fall as the dates do: the newest entry gets id 300 and the oldest 293.
  for (int i = 0; i < 8; ++i) {
    news.push_back(article("/news/show.asp?id=" + std::to_string(300 - i), titles[i], dates[i]));
  }
  // Renders the entries from `from` up to but not including `to`; an empty `next` leaves out the
  // link to a following page, as on the last one.
  const auto list_page = [&](size_t from, size_t to, const std::string& next) {
    std::string html =
        "<html><head><meta charset=\"gb2312\"><title>学校新闻</title></head><body><table>"
        "<tr><td class=\"title\">学校新闻</td></tr><tr><td>";
    for (size_t i = from; i < to; ++i) html += line(news[i]);
    html += "</td></tr><tr><td align=\"center\">共 3 页 ";
    if (!next.empty()) html += "<a href=\"" + next + "\">下一页</a>";
    return html + "</td></tr></table></body></html>";
  };
  // The eight entries are split 4, 3 and 1. The first page ends at 2025-06-15, the second at
  // 2025-05-28, the third holds only 2025-05-20. The links to the next page are relative, so they
  // must be resolved against /news/.
  page("/news/list.asp?classid=1", list_page(0, 4, "list.asp?classid=1&page=2"));
  page("/news/list.asp?classid=1&page=2", list_page(4, 7, "list.asp?classid=1&page=3"));
  page("/news/list.asp?classid=1&page=3", list_page(7, 8, ""));
  // This page is written by hand, without the menu of SchoolSite. The column's only link holds a
  // picture and no text, so nothing in words says that it leads to more news.
  page("/",
       "<html><head><meta charset=\"gb2312\"><title>示范小学</title></head><body>"
       "<table><tr><td><img src=\"/images/index_r1_c1.jpg\"></td></tr></table>"
       "<table><tr><td><img src=\"/images/index_r3_c2.jpg\"></td><td align=\"right\">"
       "<a href=\"/news/list.asp?classid=1\"><img src=\"/images/index_r3_c5.jpg\" "
       "border=\"0\"></a></td></tr><tr><td colspan=\"2\">" +
           line(news[0]) + line(news[1]) + line(news[2]) +
           "</td></tr></table><p>版权所有 示范小学</p></body></html>");

  const std::vector<ArticleRecord> records = crawl();

  // The range covers news[0] to news[5], the six entries dated in June after the cut-off's day;
  // news[3] to news[5] are not on the home page and come from the list.
  EXPECT_THAT(row_paths(records),
              UnorderedElementsAreArray(paths_of({news.begin(), news.begin() + 6})));
  // The first page ended while still recent, so the second is due; the second ends with an older
  // entry, so the third is not asked for.
  EXPECT_EQ(requests_of("/news/list.asp?classid=1&page=2"), 1);
  EXPECT_EQ(requests_of("/news/list.asp?classid=1&page=3"), 0);
  EXPECT_EQ(requests_of(news[6].path), 0);
}

// How a home block writes its dates: in full, or the month and day alone, the year being the
// page's (the block's newest entry, opened, shows it).
struct ShownDate {
  const char* name;
  // Turns a full date into the form shown in the block: "2025-06-20" stays as it is, or becomes
  // "[2025-06-20]", "2025年06月20日" or "06-20".
  std::string (*written)(const std::string& date);
};

void PrintTo(const ShownDate& c, std::ostream* os) {
  *os << c.name;
}

// Runs the same site once for each way of writing a date; the expected rows and requests do not
// depend on the form.
class SiteCrawlBlockDateTest : public SiteCrawlTest,
                               public ::testing::WithParamInterface<ShownDate> {};

TEST_P(SiteCrawlBlockDateTest, AColumnWhoseHomeBlockEndsBeforeTheCutoffIsNotRead) {
  // The home block shows every recent notice: its list, linked from the menu too, adds nothing.
  const std::vector<ListEntry> notices = {
      article("/info/1003/2403.htm", "关于2025年暑假放假的通知", "2025-06-20", "通知公告"),
      article("/info/1003/2402.htm", "关于开展学生资助政策宣传的通知", "2025-06-10", "通知公告"),
      article("/info/1003/2401.htm", "关于五一劳动节放假安排的通知", "2025-04-25", "通知公告"),
  };
  // The list page is stored although it should not be read, so the 0 requests checked below are a
  // decision of the crawl.
  page("/tzgg.htm", site.list("通知公告", notices));
  // A copy, because only the block's dates are rewritten; the list page and the article pages keep
  // the full dates.
  std::vector<ListEntry> shown = notices;
  for (ListEntry& e : shown) e.date = GetParam().written(e.date);
  page("/", site.home({{"通知公告", shown, "/tzgg.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  // The block's last entry, of 2025-04-25, is older than the cut-off, so the recent notices end
  // inside the block. A date form that could not be read would show here as a request for the
  // list.
  EXPECT_EQ(requests_of("/tzgg.htm"), 0);
  EXPECT_EQ(requests_of(notices[2].path), 0);
  EXPECT_THAT(row_paths(records), UnorderedElementsAre(notices[0].path, notices[1].path));
}

INSTANTIATE_TEST_SUITE_P(
    SiteCrawlBlockDates, SiteCrawlBlockDateTest,
    ::testing::Values(
        ShownDate{"Full", [](const std::string& date) { return date; }},
        ShownDate{"Bracketed", [](const std::string& date) { return "[" + date + "]"; }},
        ShownDate{"ChineseWords",
                  [](const std::string& date) {
                    // Cuts year, month and day out by position, so the date must be in the form
                    // yyyy-mm-dd; the zeros stay, as in 2025年06月20日.
                    return date.substr(0, 4) + "年" + date.substr(5, 2) + "月" + date.substr(8, 2) +
                           "日";
                  }},
        ShownDate{"MonthAndDay", [](const std::string& date) { return date.substr(5); }}),
    [](const ::testing::TestParamInfo<ShownDate>& param_info) {
      return std::string(param_info.param.name);
    });

// ---- Paging

struct PagingCase {
  // One way in which a site addresses the pages of a list and its articles and links one page to
  // the next.
  const char* name;
  std::vector<std::string> pages;  // the list's three pages, first to last
  // Takes both the date and the id because some address forms contain the date; those that do not
  // simply ignore it.
  std::string (*article_path)(const std::string& date, int id);
  // Makes the paging links for the page at the index `current`, counted from 0, out of the
  // addresses of all pages.
  std::string (*pager)(const std::vector<std::string>& pages, size_t current);
};

void PrintTo(const PagingCase& c, std::ostream* os) {
  *os << c.name;
}

// The dates of the list's three pages: the first all recent, the second ending older than the
// cut-off, the third older still.
const std::vector<std::vector<std::string>> PAGE_DATES = {
    {"2025-06-28", "2025-06-26", "2025-06-24", "2025-06-22", "2025-06-20"},
    {"2025-06-18", "2025-06-14", "2025-06-09", "2025-06-04", "2025-05-27"},
    {"2025-05-20", "2025-05-15", "2025-05-10", "2025-05-06", "2025-04-28"},
};

// build_site() depends on the current case, so it must run inside a test body, before the crawl.
class SiteCrawlPagingTest : public SiteCrawlTest, public ::testing::WithParamInterface<PagingCase> {
 protected:
  // The news column's three pages; returns each page's entries.
  std::vector<std::vector<ListEntry>> build_site() {
    const PagingCase& c = GetParam();
    // The site is replaced first, so that the menu on each page built below leads to this case's
    // own first list page.
    site = SchoolSite(ORIGIN, {{"/xxgk/xxjj.htm", "学校简介"}, {c.pages[0], "新闻中心"}});
    std::vector<std::vector<ListEntry>> lists;
    // The ids run down across all pages: 2400 to 2396 on the first, 2395 to 2391 on the second,
    // 2390 to 2386 on the third. Each article so has its own address and title, and a newer one
    // has a higher id.
    int id = 2400;
    for (size_t p = 0; p < c.pages.size(); ++p) {
      std::vector<ListEntry> entries;
      // PAGE_DATES holds three pages, so a case with more than three would index past its end.
      for (const std::string& date : PAGE_DATES[p]) {
        entries.push_back(article(c.article_path(date, id),
                                  "校园新闻第" + std::to_string(id) + "期：师生风采展示", date));
        --id;
      }
      page(c.pages[p], site.list("新闻中心", entries, c.pager(c.pages, p)));
      lists.push_back(entries);
    }
    // The block shows the three newest entries, all recent, and links to the first list page, so
    // it gives no reason to skip the list.
    page("/", site.home({{"新闻中心", {lists[0][0], lists[0][1], lists[0][2]}, c.pages[0]}}));
    return lists;
  }
};

// Checks both ends of the paging rule: a page that ends recent leads to the next, and a page that
// ends older is the last one read.
TEST_P(SiteCrawlPagingTest, AListIsPagedWhileRecentAndNoFurther) {
  const auto lists = build_site();
  const PagingCase& c = GetParam();

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_EQ(requests_of(c.pages[0]), 1);
  EXPECT_EQ(requests_of(c.pages[1]), 1);
  EXPECT_EQ(requests_of(c.pages[2]), 0);
  std::vector<std::string> recent = paths_of(lists[0]);
  // Leaves out the last entry of the second page, of 2025-05-27. With the five of the first page
  // that makes nine rows expected.
  for (size_t i = 0; i + 1 < lists[1].size(); ++i) recent.push_back(lists[1][i].path);
  EXPECT_THAT(row_paths(records), UnorderedElementsAreArray(recent));
  EXPECT_EQ(requests_of(lists[1].back().path), 0);
  // The third page's articles can be reached only through that page, so a request for one would
  // show that the paging went too far.
  for (const ListEntry& e : lists[2]) EXPECT_EQ(requests_of(e.path), 0) << e.path;
}

TEST_P(SiteCrawlPagingTest, MaxPagesBoundsTheColumnPagesTheHomePageIncluded) {
  const PagingCase& c = GetParam();
  // The order expected: the home page, then the list from its first page. The third list page is
  // absent because the dates end the paging before it, whatever the limit.
  const std::vector<std::string> home_first = {"/", c.pages[0], c.pages[1]};
  // With 1 only the home page is read, with 2 the first list page as well, with 3 the second too.
  // At 3 the limit and the dates stop at the same place.
  for (const long long max_pages : {1LL, 2LL, 3LL}) {
    SCOPED_TRACE("max_pages " + std::to_string(max_pages));
    // The three rounds share one fixture, so the pages, the recorded requests and the log lines of
    // the round before are dropped; otherwise the requests would add up.
    fetcher.pages.clear();
    fetcher.requests.clear();
    channel.log_queue.take_all();
    build_site();
    settings.max_pages = max_pages;

    crawl();

    std::vector<std::string> column_pages;
    for (const std::string& url : fetcher.requests) {
      // Assumes that each request begins with ORIGIN; an address shorter than that would make
      // substr throw.
      const std::string path = url.substr(ORIGIN.size());
      // Keeps the home page and the list pages in the order asked and leaves out the articles,
      // whose number the page limit does not bound.
      if (path == "/" || std::find(c.pages.begin(), c.pages.end(), path) != c.pages.end()) {
        column_pages.push_back(path);
      }
    }
    // The comparison is ordered and exact, so an extra page, a repeat or a page read too early
    // fails it.
    EXPECT_THAT(column_pages, ElementsAreArray(home_first.begin(), home_first.begin() + max_pages));
    EXPECT_THAT(closing_line(), HasSubstr("读栏目页 " + std::to_string(max_pages) + " 页"));
  }
}

// The date is ignored: id 2400 gives /info/1002/2400.htm, so nothing in the address tells the
// article's age.
std::string vsb_article(const std::string&, int id) {
  return "/info/1002/" + std::to_string(id) + ".htm";
}
// For 2025-06-28 and id 2400 this gives /2025/0628/c1002a2400/page.htm.
std::string webplus_article(const std::string& date, int id) {
  return "/" + date.substr(0, 4) + "/" + date.substr(5, 2) + date.substr(8, 2) + "/c1002a" +
         std::to_string(id) + "/page.htm";
}
// For 2025-06-28 and id 2400 this gives /xwzx/202506/t20250628_2400.html, with the month in the
// folder and the full day in the file name.
std::string trs_article(const std::string& date, int id) {
  return "/xwzx/" + date.substr(0, 4) + date.substr(5, 2) + "/t" + date.substr(0, 4) +
         date.substr(5, 2) + date.substr(8, 2) + "_" + std::to_string(id) + ".html";
}

// For 2025-06-28 and id 2400 this gives /a/xwzx/2025/0628/2400.html.
std::string dede_article(const std::string& date, int id) {
  return "/a/xwzx/" + date.substr(0, 4) + "/" + date.substr(5, 2) + date.substr(8, 2) + "/" +
         std::to_string(id) + ".html";
}
std::string siteserver_article(const std::string&, int id) {
  return "/contents/18105/" + std::to_string(id) + ".html";
}
// For id 2400 this gives /show-9-2400-1.html: the id is the middle number, not the last.
std::string phpcms_article(const std::string&, int id) {
  return "/show-9-" + std::to_string(id) + "-1.html";
}
// The articles differ in the query alone, so the query must count as part of an address when pages
// are told apart.
std::string asp_article(const std::string&, int id) {
  return "/newsshow.asp?id=" + std::to_string(id);
}

// The pages of a case are given in reading order, which need not be the order of their numbers.
// ListTwo and PageNumbersOnly use the same addresses and differ only in the pager, so a failure of
// one alone points at how the paging links are read.
INSTANTIATE_TEST_SUITE_P(
    SiteCrawlPaging, SiteCrawlPagingTest,
    ::testing::Values(
        // Bodao counts its later pages down: xwzx/2.htm, then xwzx/1.htm.
        PagingCase{
            "CountingDown", {"/xwzx.htm", "/xwzx/2.htm", "/xwzx/1.htm"}, vsb_article, worded_pager},
        PagingCase{"ListTwo",
                   {"/xwzx/list.htm", "/xwzx/list2.htm", "/xwzx/list3.htm"},
                   webplus_article,
                   worded_pager},
        PagingCase{"IndexUnderscore",
                   {"/xwzx/index.html", "/xwzx/index_1.html", "/xwzx/index_2.html"},
                   trs_article,
                   worded_pager},
        PagingCase{"PageNumbersOnly",
                   {"/xwzx/list.htm", "/xwzx/list2.htm", "/xwzx/list3.htm"},
                   webplus_article,
                   numbered_pager},
        // DedeCMS: list_{column}_{page}.html.
        PagingCase{"DedeListUnderscore",
                   {"/xwzx/list_5_1.html", "/xwzx/list_5_2.html", "/xwzx/list_5_3.html"},
                   dede_article,
                   numbered_pager},
        // SiteServer: channels/{column}_{page}.html.
        PagingCase{"ChannelsUnderscore",
                   {"/channels/18105.html", "/channels/18105_2.html", "/channels/18105_3.html"},
                   siteserver_article,
                   numbered_pager},
        // PHPCMS: list-{column}-{page}.html.
        PagingCase{"PhpcmsListDash",
                   {"/list-9-1.html", "/list-9-2.html", "/list-9-3.html"},
                   phpcms_article,
                   numbered_pager},
        // ASP news systems: the page in the query.
        PagingCase{"PageInTheQuery",
                   {"/newslist.asp?classid=4", "/newslist.asp?classid=4&page=2",
                    "/newslist.asp?classid=4&page=3"},
                   asp_article,
                   worded_pager}),
    [](const ::testing::TestParamInfo<PagingCase>& param_info) {
      return std::string(param_info.param.name);
    });

// ---- Newest first

class SiteCrawlNewestTest : public SiteCrawlTest {
 protected:
  // Two columns of recent entries, each ending with one older than the cut-off; the home page
  // shows no entries.
  void build_site() {
    // Filled here and not when the fixture is made, so both vectors are empty until a test has
    // called build_site().
    news = {
        article("/info/1002/2306.htm", "我校举行2025届高三毕业典礼", "2025-06-25"),
        article("/info/1002/2305.htm", "学校开展防溺水安全教育主题班会", "2025-06-18"),
        article("/info/1002/2304.htm", "我校学子在市中学生运动会上获佳绩", "2025-06-05"),
        article("/info/1002/2303.htm", "学校召开五月份教职工大会", "2025-05-20"),
    };
    notices = {
        article("/info/1003/2406.htm", "关于2025年暑假放假的通知", "2025-06-22", "通知公告"),
        article("/info/1003/2405.htm", "关于开展学生资助政策宣传的通知", "2025-06-12", "通知公告"),
        article("/info/1003/2404.htm", "关于端午节放假安排的通知", "2025-06-08", "通知公告"),
        // On the cut-off's day, before its hour: older.
        article("/info/1003/2403.htm", "关于组织教师参加暑期培训的通知", "2025-06-01", "通知公告"),
    };
    page("/xwzx.htm", site.list("新闻中心", news));
    page("/tzgg.htm", site.list("通知公告", notices));
    // Without entries on the home page, both columns are found through the menu and no block can
    // shorten the reading of a list.
    page("/", site.home({}));
  }
  std::vector<ListEntry> news, notices;
};

TEST_F(SiteCrawlNewestTest, TheNewestEntriesAcrossColumnsAreTheRows) {
  build_site();
  // The dates across both columns run 06-25, 06-22, 06-18, 06-12 and so on, so the limit of 3
  // falls after news[1]. Taking the columns one after the other would give news[2], of 06-05, in
  // place of notices[0].
  settings.max_articles = 3;

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(row_paths(records),
              UnorderedElementsAre(news[0].path, notices[0].path, news[1].path));
  // Includes the recent news[2], notices[1] and notices[2]: the choice is made from the list
  // dates, before anything beyond the limit is opened.
  for (const ListEntry& e : {news[2], news[3], notices[1], notices[2], notices[3]}) {
    EXPECT_EQ(requests_of(e.path), 0) << e.path;
  }
}

TEST_F(SiteCrawlNewestTest, AnEntryListedBeforeTheCutoffIsNeverOpened) {
  build_site();

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(row_paths(records),
              UnorderedElementsAre(news[0].path, news[1].path, news[2].path, notices[0].path,
                                   notices[1].path, notices[2].path));
  EXPECT_EQ(requests_of(news[3].path), 0);
  EXPECT_EQ(requests_of(notices[3].path), 0);
  // The two are news[3], of 2025-05-20, and notices[3], dated on the day of the cut-off.
  EXPECT_THAT(closing_line(), HasSubstr("早于截止日期未打开 2 条"));
}

TEST_F(SiteCrawlTest, TheArticlesOwnDateDecidesOverItsListDate) {
  const ListEntry recent =
      article("/info/1002/2302.htm", "学校举行心理健康教育月启动仪式", "2025-06-20");
  // Listed as recent (the list shows when it was last edited); the page says when it was
  // published.
  const ListEntry edited = article("/info/1002/2301.htm", "学校召开期中考试质量分析会",
                                   "2025-06-15", "新闻中心", "2025-05-10");
  page("/xwzx.htm", site.list("新闻中心", {recent, edited}));
  page("/", site.home({}));

  const std::vector<ArticleRecord> records = crawl();

  // The list's date of 2025-06-15 is recent, so the page has to be opened; only then does its own
  // date of 2025-05-10 rule it out.
  EXPECT_EQ(requests_of(edited.path), 1);
  EXPECT_THAT(row_paths(records), ElementsAre(recent.path));
}

// ---- One row per article

TEST_F(SiteCrawlTest, AnArticleListedInTwoColumnsIsOneRowAndOneRequest) {
  const ListEntry both = article("/info/1002/2301.htm", "学校召开2025年安全工作会议", "2025-06-20");
  const ListEntry news = article("/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-25");
  const ListEntry notice =
      article("/info/1003/2401.htm", "关于2025年暑假放假的通知", "2025-06-22", "通知公告");
  // The shared article stands in four places: both lists here and both home blocks below. All its
  // dates agree and are recent, so no copy is dropped for its age.
  page("/xwzx.htm", site.list("新闻中心", {news, both}));
  page("/tzgg.htm", site.list("通知公告", {notice, both}));
  page("/", site.home({{"学校新闻", {news, both}, "/xwzx.htm"},
                       {"通知公告", {notice, both}, "/tzgg.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(row_paths(records), UnorderedElementsAre(both.path, news.path, notice.path));
  EXPECT_EQ(requests_of(both.path), 1);
}

TEST_F(SiteCrawlTest, TheSameTitleAndDateUnderTwoAddressesIsOneRow) {
  // The notice was published in both columns, each copy at an address of its own; the lists show
  // its date, or only its title.
  const std::string title = "关于2025年暑假放假的通知";
  // The second round takes the dates out of the lists, so the two copies can be known as one only
  // by what their pages say.
  for (const bool lists_dated : {true, false}) {
    SCOPED_TRACE(lists_dated ? "lists show dates" : "lists show titles only");
    fetcher.pages.clear();
    // An empty date leaves the entry undated in the list, while the article pages keep theirs
    // through the separate page date.
    const std::string shown = lists_dated ? "2025-06-20" : "";
    const ListEntry in_news =
        article("/info/1002/2301.htm", title, shown, "新闻中心", "2025-06-20");
    const ListEntry in_notices =
        article("/info/1003/2401.htm", title, shown, "通知公告", "2025-06-20");
    const ListEntry news = article("/info/1002/2302.htm", "我校举行2025届高三毕业典礼",
                                   lists_dated ? "2025-06-25" : "", "新闻中心", "2025-06-25");
    page("/xwzx.htm", site.list("新闻中心", {news, in_news}));
    page("/tzgg.htm", site.list("通知公告", {in_notices}));
    page("/", site.home({}));

    const std::vector<ArticleRecord> records = crawl();

    // An assertion that ends the test: with any other number of rows the count by title below
    // would say little.
    ASSERT_EQ(records.size(), 2u);
    // Counts by title and not by address, since either of the two copies may be the one that is
    // kept.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [&](const ArticleRecord& r) { return r.article_title == title; }),
              1);
  }
}

// ---- The closing line

TEST_F(SiteCrawlTest, TheClosingLineCountsWhatTheCrawlDid) {
  // Read: the home page and 新闻中心 (通知公告's home block ends older, so its list is not read).
  // Opened: two notices, a news article and the mailbox page a news entry leads to.
  // Left unopened as older: one notice and two news entries. Rows: three.
  const std::vector<ListEntry> notices = {
      article("/info/1003/2403.htm", "关于2025年暑假放假的通知", "2025-06-20", "通知公告"),
      article("/info/1003/2402.htm", "关于开展学生资助政策宣传的通知", "2025-06-12", "通知公告"),
      article("/info/1003/2401.htm", "关于五一劳动节放假安排的通知", "2025-04-25", "通知公告"),
  };
  // The mailbox page is stored by hand and its list entry is written out below, because article()
  // would make it a real article.
  page("/xzxx.htm", site.mailbox_page());
  const std::vector<ListEntry> news = {
      article("/info/1002/2304.htm", "我校举行2025届高三毕业典礼", "2025-06-25"),
      {"/xzxx.htm", "校长信箱六月来信办理情况", "2025-06-18"},
      article("/info/1002/2302.htm", "学校召开期中考试质量分析会", "2025-05-28"),
      article("/info/1002/2301.htm", "学校召开五月份教职工大会", "2025-05-15"),
  };
  page("/tzgg.htm", site.list("通知公告", notices));
  page("/xwzx.htm", site.list("新闻中心", news));
  page("/", site.home({{"通知公告", notices, "/tzgg.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_EQ(records.size(), 3u);
  // The figures fit together: four pages opened, less the one that is no article, leave the three
  // hits. The line is compared whole, so its wording and order are fixed as well.
  EXPECT_EQ(closing_line(),
            "完成入口：官网 | 命中 3 条 | 读栏目页 2 页 | 打开文章 4 篇 | 早于截止日期未打开 3 条 "
            "| 非文章页 1 页");
}

// ---- Politeness

TEST_F(SiteCrawlTest, RequestsStayOnTheSiteOneAtATimeAndNeverCountAVisit) {
  // The second menu entry leads to another host, so the menu itself offers a way off the site.
  site = SchoolSite(ORIGIN, {{"/xwzx.htm", "新闻中心"}, {"https://jyj.sz.gov.cn/", "市教育局"}});
  // Bodao's article pages: the count's span filled by a display call, a visit added by
  // _addDynClicks; home-made counters add theirs through an image.
  const auto counted_article = [&](const std::string& path, const std::string& title,
                                   const std::string& date, const std::string& id) {
    // The place of the count holds an empty span, so the number cannot be read from the page and
    // has to come from the display call.
    ArticleText text{title, date, "<span id=\"dynclicks_wbnews_" + id + "_1655432100\"></span>"};
    text.after = "<script>_showDynClicks(\"wbnews\", 1655432100, " + id +
                 ")</script><script>_addDynClicks(\"wbnews\", 1655432100, " + id +
                 ")</script><img src=\"/count.php?id=" + id +
                 "&amp;type=news\" width=\"0\" height=\"0\">";
    page(path, site.article(text));
    // The key must match the request to the letter: the call's third argument becomes clickid, the
    // second owner and the first clicktype. The reply's body, 37, is the count expected in the
    // row.
    fetcher.replies[ORIGIN + "/system/resource/code/news/click/dynclicks.jsp?clickid=" + id +
                    "&owner=1655432100&clicktype=wbnews"] = {200, "text/html", "37"};
    return ListEntry{path, title, date};
  };
  const std::vector<ListEntry> news = {
      counted_article("/info/1002/2303.htm", "我校举行2025届高三毕业典礼", "2025-06-25", "2303"),
      counted_article("/info/1002/2302.htm", "学校开展防溺水安全教育主题班会", "2025-06-18",
                      "2302"),
  };
  page("/xwzx.htm", site.list("新闻中心", news));
  page("/", site.home({{"学校新闻", news, "/xwzx.htm"},
                       {"教育资讯",
                        {{"https://jyj.sz.gov.cn/art/2025/6/20/art_1_2.html",
                          "市教育局召开全市中小学安全工作会议", "2025-06-20"},
                         {"https://www.sz.gov.cn/xxgk/2025/0619/1.html",
                          "市政府发布2025年民生实事项目", "2025-06-19"}}}}));
  // The other site's article is held by the fetcher and is recent, so it is left out because of
  // its host and not because it could not be fetched.
  fetcher.pages["https://jyj.sz.gov.cn/art/2025/6/20/art_1_2.html"] =
      site.article({"市教育局召开全市中小学安全工作会议", "2025-06-20"});

  const std::vector<ArticleRecord> records = crawl();

  EXPECT_THAT(row_paths(records), UnorderedElementsAre(news[0].path, news[1].path));
  // The shown count is read, by one display call per article.
  EXPECT_EQ(fetcher.sent.size(), 2u);
  for (const ArticleRecord& r : records) EXPECT_EQ(r.view_count, "37") << r.article_url;
  // Page requests and script requests are recorded apart; joining them puts both kinds under the
  // same checks.
  std::vector<std::string> asked = fetcher.requests;
  for (const ScriptRequest& request : fetcher.sent) asked.push_back(request.url);
  for (const std::string& url : asked) {
    EXPECT_EQ(get_domain(url), HOST) << url;
    EXPECT_THAT(url, Not(HasSubstr("count.php"))) << url;
    EXPECT_THAT(url, Not(HasSubstr("addclick"))) << url;
    EXPECT_THAT(url, Not(HasSubstr("datainput"))) << url;
  }
  // Exactly 1 means that requests were made and that no two overlapped; the thread count below
  // also rules out requests made in turn from several threads.
  EXPECT_EQ(fetcher.most_in_flight(), 1);
  EXPECT_EQ(fetcher.threads(), 1u);
}

// ---- Previous and next links

TEST_F(SiteCrawlTest, AColumnWithoutAListIsReadThroughItsPreviousAndNextLinks) {
  // 通知公告's list cannot be fetched; its notices link each other, newest to oldest, and the
  // home page's latest block shows the newest.
  const std::vector<ListEntry> notices = {
      {"/info/1003/2405.htm", "关于2025年暑假放假的通知", "2025-06-25"},
      {"/info/1003/2404.htm", "关于开展学生资助政策宣传的通知", "2025-06-16"},
      {"/info/1003/2403.htm", "关于端午节放假安排的通知", "2025-06-06"},
      {"/info/1003/2402.htm", "关于组织教师参加暑期培训的通知", "2025-05-26"},
      {"/info/1003/2401.htm", "关于五一劳动节放假安排的通知", "2025-04-25"},
  };
  // Built without article() because each page needs links to its neighbours: notices[i - 1], the
  // newer one, and notices[i + 1], the older one. The two ends of the chain get an empty entry in
  // place of a neighbour.
  for (size_t i = 0; i < notices.size(); ++i) {
    ArticleText text{notices[i].title, notices[i].date, "20", "通知公告"};
    text.after = prev_next_links(i == 0 ? ListEntry{} : notices[i - 1],
                                 i + 1 == notices.size() ? ListEntry{} : notices[i + 1]);
    page(notices[i].path, site.article(text));
  }
  const ListEntry news = article("/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-24");
  page("/xwzx.htm", site.list("新闻中心", {news}));
  // Only the newest notice is shown, so the other four can be reached through the links between
  // the articles alone.
  page("/", site.home({{"最新动态", {notices[0], news}, "/xwzx.htm"}}));

  const std::vector<ArticleRecord> records = crawl();

  // The list is asked for once, and its failure neither ends the crawl nor leads to a second try.
  EXPECT_EQ(requests_of("/tzgg.htm"), 1);
  EXPECT_THAT(row_paths(records),
              UnorderedElementsAre(notices[0].path, notices[1].path, notices[2].path, news.path));
  // notices[3], of 2025-05-26, is opened but makes no row. The walk along the links ends at this
  // first older article, so notices[4] is not asked for.
  EXPECT_EQ(requests_of(notices[3].path), 1);
  EXPECT_EQ(requests_of(notices[4].path), 0);
}

TEST_F(SiteCrawlTest, EachPageIsAskedForOnceAndFormsAreNeverOpened) {
  // The home block lists, beside two articles, the menu's 新闻中心 column and the site's
  // feedback form, both with dates: the column is read once, as a column; the form never.
  const ListEntry a = article("/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-24");
  const ListEntry b =
      article("/info/1002/2301.htm", "学校开展防溺水安全教育主题班会", "2025-06-18");
  page("/xwzx.htm", site.list("新闻中心", {a, b}));
  page("/lxwm/feedback.htm", site.mailbox_page());
  page("/", site.home({{"最新动态",
                        {a,
                         {"/xwzx.htm", "新闻中心最新消息汇总", "2025-06-24"},
                         {"/lxwm/feedback.htm", "欢迎对学校工作提出意见建议", "2025-06-20"},
                         b}}}));

  EXPECT_THAT(row_paths(crawl()), UnorderedElementsAre(a.path, b.path));
  // The column is linked from the menu and again as a dated entry of the block; both lead to the
  // one request.
  EXPECT_EQ(requests_of("/xwzx.htm"), 1);
  // The form's page exists and its entry has a recent date, so it is left out for what it is, not
  // for its age.
  EXPECT_EQ(requests_of("/lxwm/feedback.htm"), 0);
}

TEST_F(SiteCrawlTest, AnUndatedListWhosePagesAreNoArticlesIsLeftAfterTwo) {
  // 名师风采 lists its teachers without dates, in the site's article form: each page is a
  // profile, no article. After two such pages the rest of the list is not asked for.
  std::vector<ListEntry> teachers;
  // Six entries without a date, so that four are left to show that the list was given up after
  // two.
  for (int i = 0; i < 6; ++i) {
    const std::string path = "/info/1009/" + std::to_string(300 + i) + ".htm";
    const std::string name = "特级教师风采展示第" + std::to_string(i + 1) + "位";
    page(path, site.site_page(name, "<p>从教三十年，主讲高中数学，曾获省优秀教师称号。</p>"));
    teachers.push_back({path, name, ""});
  }
  const ListEntry news = article("/info/1002/2302.htm", "我校举行2025届高三毕业典礼", "2025-06-24");
  const ListEntry older =
      article("/info/1002/2290.htm", "学校召开期中教学质量分析会", "2025-05-06");
  // The news block gives the crawl one real article, so the profiles are judged beside a list that
  // works, and giving up the one must not cost the other its row.
  page("/", site.home({{"学校新闻", {news, older}}, {"名师风采", teachers}}));

  EXPECT_THAT(row_paths(crawl()), ElementsAre(news.path));
  EXPECT_EQ(requests_of(teachers[0].path) + requests_of(teachers[1].path), 2);
  // The first two entries account for both requests; from the third on there must be none.
  for (size_t i = 2; i < teachers.size(); ++i) EXPECT_EQ(requests_of(teachers[i].path), 0) << i;
}

}  // namespace
}  // namespace quorvane::testing
