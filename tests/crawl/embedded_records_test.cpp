// Lists that a column page carries as data for its script (the 大汉 JCMS datastore): the records
// are read where the browser shows them; other scripts and pages stay as they are.
#include "engine/crawl/embedded_records.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

const std::string HANWEB_LIST =
    "<div class=\"list\"><div id=\"45218\"><script type=\"text/xml\"><datastore>"
    "<nextgroup><![CDATA[<a href=\"/module/web/jpage/dataproxy.jsp?page=1&webid=1&"
    "columnid=1234&unitid=45218\"></a>]]></nextgroup>"
    "<recordset>"
    "<record><![CDATA[\n<li><a href=\"/art/2025/6/20/art_1234_5678.html\" title=\"关于做好暑期"
    "安全工作的通知\">关于做好暑期安全工作的通知</a><span>2025-06-20</span></li>]]></record>"
    "<RECORD><![CDATA[<li><a href=\"/art/2025/6/12/art_1234_5650.html\">全县中小学教师培训"
    "开班</a><span>2025-06-12</span></li>]]></RECORD>"
    "</recordset></datastore></script></div></div>";

TEST(EmbeddedRecords, TheRecordsStandWhereTheBrowserShowsThem) {
  const std::string page = "<html><body><h2>通知公告</h2>" + HANWEB_LIST +
                           "<script type=\"text/javascript\">var x = '<datastore>';</script>"
                           "<p>版权所有</p></body></html>";
  const std::string shown = with_embedded_records(page);
  EXPECT_EQ(shown,
            "<html><body><h2>通知公告</h2><div class=\"list\"><div id=\"45218\"><div>\n"
            "<li><a href=\"/art/2025/6/20/art_1234_5678.html\" title=\"关于做好暑期安全工作的"
            "通知\">关于做好暑期安全工作的通知</a><span>2025-06-20</span></li>\n"
            "<li><a href=\"/art/2025/6/12/art_1234_5650.html\">全县中小学教师培训开班</a>"
            "<span>2025-06-12</span></li>\n"
            "</div></div></div>"
            "<script type=\"text/javascript\">var x = '<datastore>';</script>"
            "<p>版权所有</p></body></html>");
}

TEST(EmbeddedRecords, PagesWithoutRecordsAreUnchanged) {
  for (const std::string& page : {
           std::string("<html><body><ul><li><a href=\"/a.html\">标题</a></li></ul></body></html>"),
           // A data block without records, and one never closed.
           std::string("<script type=\"text/xml\"><datastore><recordset></recordset></datastore>"
                       "</script><p>无内容</p>"),
           std::string("<p>开头</p><script type=\"text/xml\"><datastore><record><![CDATA[<li>"),
           std::string("<script>document.write('<datastore><record>x</record>');</script>"),
       }) {
    EXPECT_EQ(with_embedded_records(page), page);
  }
}

}  // namespace
}  // namespace quorvane
