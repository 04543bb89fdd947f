// The one description of a record's columns: keys, headers, widths and the window's part.
#include "engine/core/record_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using ::testing::ElementsAre;

TEST(RecordColumns, KeysAndHeadersInRecordOrder) {
  std::vector<std::string_view> fields, headers;
  for (const RecordColumn& column : RECORD_COLUMNS) {
    fields.push_back(column.field);
    headers.push_back(column.header);
  }
  EXPECT_THAT(fields, ElementsAre("school_name", "source_type", "source_name", "source_url",
                                  "source_domain", "is_main_domain", "trust_level", "article_title",
                                  "publish_time", "article_url", "view_count", "status", "note",
                                  "view_text_raw"));
  EXPECT_THAT(headers, ElementsAre("学校名称", "来源类型", "来源名称", "采集入口网址", "来源域名",
                                   "是否主域", "可信度", "文章标题", "发布时间", "文章链接",
                                   "浏览数", "状态", "备注", "浏览数字命中原文"));
}

TEST(RecordColumns, EachColumnReadsItsOwnField) {
  ArticleRecord r;
  r.school_name = "school_name";
  r.source_type = "source_type";
  r.source_name = "source_name";
  r.source_url = "source_url";
  r.source_domain = "source_domain";
  r.is_main_domain = "is_main_domain";
  r.trust_level = "trust_level";
  r.article_title = "article_title";
  r.publish_time = "publish_time";
  r.article_url = "article_url";
  r.view_count = "view_count";
  r.status = "status";
  r.note = "note";
  r.view_text_raw = "view_text_raw";
  for (const RecordColumn& column : RECORD_COLUMNS) EXPECT_EQ(r.*column.member, column.field);
}

TEST(RecordColumns, SheetWidthsFitTheHeaders) {
  for (const RecordColumn& column : RECORD_COLUMNS) {
    // A Chinese header character takes 3 bytes and about two width units.
    EXPECT_GE(column.sheet_width, 2.0 * static_cast<double>(column.header.size() / 3))
        << column.field;
  }
}

TEST(RecordColumns, TheWindowShowsNineInRecordOrder) {
  std::vector<std::string_view> ids, headings, fields;
  std::vector<int> widths;
  for (const RecordColumn* column : SHOWN_COLUMNS) {
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(column->shown.has_value()) << column->field;
    ids.push_back(column->shown->id);
    headings.push_back(column->shown->heading);
    widths.push_back(column->shown->width);
    fields.push_back(column->field);
  }
  EXPECT_THAT(ids, ElementsAre("school", "source_type", "source_domain", "is_main", "trust",
                               "title", "date", "views", "status"));
  EXPECT_THAT(headings, ElementsAre("学校", "来源类型", "来源域名", "主域", "可信度", "文章标题",
                                    "发布时间", "浏览量", "状态"));
  EXPECT_THAT(widths, ElementsAre(120, 90, 180, 60, 70, 420, 90, 70, 180));
  EXPECT_THAT(fields,
              ElementsAre("school_name", "source_type", "source_domain", "is_main_domain",
                          "trust_level", "article_title", "publish_time", "view_count", "status"));
  size_t shown = 0;
  for (const RecordColumn& column : RECORD_COLUMNS) shown += column.shown.has_value() ? 1 : 0;
  EXPECT_EQ(shown, SHOWN_COLUMNS.size());
}

}  // namespace
}  // namespace quorvane
