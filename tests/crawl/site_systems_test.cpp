/*
 * Checks what known_address can tell from the address alone, before any page content is involved.
 * Each row of one table pairs a full address with the expected KnownAddress: an article, the first
 * page of a list, a later page of a list, or unknown. The rows follow the address patterns of
 * different content systems, and a single loop runs them all. The last rows expect unknown, so a
 * pattern that is widened too far fails here just as a missing one does.
 */
#include "engine/crawl/site_systems.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The address doubles as the failure message, so a row needs no separate name.
struct AddressCase {
  const char* address;
  KnownAddress known;
};

// One article, list and later page of each system, as the systems write them.
TEST(SiteSystems, TheAddressesOfEachSystem) {
  // Rows that look alike mark where the patterns must stay apart. A trailing number is not enough:
  // /info/1028/17786.htm is an article, but /xwgg/tzgg/2.htm is a later list page. Page numbers
  // don't start alike either: list-9-1.html is the first page of its list, while index_1.html is
  // already a later one. The id parameter means an article in newsshow.aspx and a list in
  // Item/list.asp, and ?p=88 is an article where ?page_id=2 is unknown.
  const AddressCase cases[] = {
      {"https://www.school.cn/info/1028/17786.htm", KnownAddress::article},
      {"https://www.school.cn/content.jsp?urltype=news.NewsContentUrl&wbnewsid=12",
       KnownAddress::article},
      {"https://www.school.cn/list.jsp?urltype=tree.TreeTempUrl&wbtreeid=1050", KnownAddress::list},
      {"https://www.school.cn/xwgg/tzgg/2.htm", KnownAddress::later_list_page},
      {"https://cs.school.edu.cn/30/ad/c24262a667821/page.htm", KnownAddress::article},
      {"https://cs.school.edu.cn/24256/list.htm", KnownAddress::list},
      {"https://cs.school.edu.cn/24256/list2.htm", KnownAddress::later_list_page},
      {"http://www.bureau.gov.cn/xyzx/xyxw/202012/t20201221_128674.html", KnownAddress::article},
      {"http://www.bureau.gov.cn/xyzx/xyxw/index_1.html", KnownAddress::later_list_page},
      {"http://www.bureau.gov.cn/art/2024/5/10/art_1229_123.html", KnownAddress::article},
      {"http://www.bureau.gov.cn/col/col1229/index.html", KnownAddress::list},
      {"http://www.lgedu.net/contents/18134/388333.html", KnownAddress::article},
      {"http://www.lgedu.net/channels/18105.html", KnownAddress::list},
      {"http://www.lgedu.net/channels/18105_2.html", KnownAddress::later_list_page},
      {"http://www.school.cn/plus/view.php?aid=321", KnownAddress::article},
      {"http://www.school.cn/a/xxxw/2020/1201/321.html", KnownAddress::article},
      {"http://www.school.cn/plus/list.php?tid=5", KnownAddress::list},
      {"http://www.school.cn/xxxw/list_5_2.html", KnownAddress::later_list_page},
      {"http://www.school.cn/index.php?m=content&c=index&a=show&catid=9&id=77",
       KnownAddress::article},
      {"http://www.school.cn/list-9-1.html", KnownAddress::list},
      {"http://www.school.cn/list-9-3.html", KnownAddress::later_list_page},
      {"http://www.school.cn/e/action/ShowInfo.php?classid=2&id=40", KnownAddress::article},
      {"http://www.school.cn/e/action/ListInfo/?classid=2", KnownAddress::list},
      {"http://www.school.cn/Article/ShowArticle.asp?ArticleID=1234", KnownAddress::article},
      {"http://www.school.cn/Article/ShowClass.asp?ClassID=3", KnownAddress::list},
      {"http://www.school.cn/Article/ShowClass.asp?ClassID=3&page=2",
       KnownAddress::later_list_page},
      {"http://www.school.cn/xwzx/1234.jhtml", KnownAddress::article},
      {"http://www.school.cn/Item/Show.asp?m=1&d=2345", KnownAddress::article},
      {"http://www.school.cn/Item/list.asp?id=12", KnownAddress::list},
      {"http://www.school.cn/Item/list.asp?id=12&page=2", KnownAddress::later_list_page},
      {"https://www.school.cn/?p=88", KnownAddress::article},
      {"https://www.school.cn/category/news/", KnownAddress::list},
      {"https://www.school.cn/category/news/page/2/", KnownAddress::later_list_page},
      {"http://www.bureau.gov.cn/content/2020-12/01/content_4821.htm", KnownAddress::article},
      {"http://www.bureau.gov.cn/node_12.htm", KnownAddress::list},
      {"http://www.bureau.gov.cn/node_12_2.htm", KnownAddress::later_list_page},
      {"http://www.wgxy.org.cn/html/917/2020-12-19/content-4324.html", KnownAddress::article},
      {"http://www.school.cn/newsshow.aspx?id=35", KnownAddress::article},
      {"http://www.school.cn/newslist.aspx?classid=4", KnownAddress::list},
      // What no system writes: the general rules decide.
      {"http://www.school.cn/xxgk/xxjj.html", KnownAddress::unknown},
      {"http://www.school.cn/about.asp", KnownAddress::unknown},
      {"https://www.school.cn/?page_id=2", KnownAddress::unknown},
  };
  for (const AddressCase& c : cases) {
    // Non-fatal, so one run reports every address that is misjudged, not just the first.
    EXPECT_EQ(known_address(c.address), c.known) << c.address;
  }
}

}  // namespace
}  // namespace quorvane
