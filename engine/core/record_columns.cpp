/*
 * Holds the column table from which a record's fields are exported and shown, and derives from it
 * the shorter list for the window. Each row ties its names and widths to a pointer to the
 * ArticleRecord member, so a reader can loop over columns without naming fields. Row order is
 * output order for both lists.
 */
#include "engine/core/record_columns.h"

namespace quorvane {

namespace {
using R = ArticleRecord;
}  // namespace

// Sheet widths fit the headers and typical values: long titles and addresses, short flags.
constexpr std::array<RecordColumn, ARTICLE_RECORD_FIELD_COUNT> RECORD_COLUMNS = {{
    {"school_name", "学校名称", 20, &R::school_name, ShownColumn{"school", "学校", 120}},
    {"source_type", "来源类型", 10, &R::source_type, ShownColumn{"source_type", "来源类型", 90}},
    {"source_name", "来源名称", 20, &R::source_name, std::nullopt},
    {"source_url", "采集入口网址", 36, &R::source_url, std::nullopt},
    {"source_domain", "来源域名", 22, &R::source_domain,
     ShownColumn{"source_domain", "来源域名", 180}},
    {"is_main_domain", "是否主域", 10, &R::is_main_domain, ShownColumn{"is_main", "主域", 60}},
    {"trust_level", "可信度", 8, &R::trust_level, ShownColumn{"trust", "可信度", 70}},
    {"article_title", "文章标题", 50, &R::article_title, ShownColumn{"title", "文章标题", 420}},
    {"publish_time", "发布时间", 12, &R::publish_time, ShownColumn{"date", "发布时间", 90}},
    {"article_url", "文章链接", 50, &R::article_url, std::nullopt},
    {"view_count", "浏览数", 10, &R::view_count, ShownColumn{"views", "浏览量", 70}},
    {"status", "状态", 32, &R::status, ShownColumn{"status", "状态", 180}},
    {"note", "备注", 40, &R::note, std::nullopt},
    {"view_text_raw", "浏览数字命中原文", 24, &R::view_text_raw, std::nullopt},
}};

namespace {

// Checked while compiling: a count that does not match stops the build.
constexpr std::array<const RecordColumn*, SHOWN_COLUMN_COUNT> shown_columns() {
  // Holds pointers into RECORD_COLUMNS, not copies; they stay valid because that table lives as
  // long as the program.
  std::array<const RecordColumn*, SHOWN_COLUMN_COUNT> shown{};
  size_t next = 0;
  for (const RecordColumn& column : RECORD_COLUMNS) {
    if (!column.shown) continue;
    // Tested before the write, so a tenth shown column stops here instead of running past the
    // array.
    if (next == shown.size()) throw "more shown columns than SHOWN_COLUMN_COUNT";
    shown[next++] = &column;
  }
  if (next != shown.size()) throw "fewer shown columns than SHOWN_COLUMN_COUNT";
  return shown;
}

}  // namespace

// Being constexpr forces shown_columns to run in the compiler, where reaching a throw is an error.
// Five rows carry nullopt, which leaves 9 of 14.
constexpr std::array<const RecordColumn*, SHOWN_COLUMN_COUNT> SHOWN_COLUMNS = shown_columns();

}  // namespace quorvane
