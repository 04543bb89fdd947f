#include "engine/core/records.h"

namespace quorvane {

const std::array<ExportColumn, ARTICLE_RECORD_FIELD_COUNT> EXPORT_COLUMNS = {{
    {"school_name", "学校名称", &ArticleRecord::school_name},
    {"source_type", "来源类型", &ArticleRecord::source_type},
    {"source_name", "来源名称", &ArticleRecord::source_name},
    {"source_url", "采集入口网址", &ArticleRecord::source_url},
    {"source_domain", "来源域名", &ArticleRecord::source_domain},
    {"is_main_domain", "是否主域", &ArticleRecord::is_main_domain},
    {"trust_level", "可信度", &ArticleRecord::trust_level},
    {"article_title", "文章标题", &ArticleRecord::article_title},
    {"publish_time", "发布时间", &ArticleRecord::publish_time},
    {"article_url", "文章链接", &ArticleRecord::article_url},
    {"view_count", "浏览数", &ArticleRecord::view_count},
    {"status", "状态", &ArticleRecord::status},
    {"note", "备注", &ArticleRecord::note},
    {"view_text_raw", "浏览数字命中原文", &ArticleRecord::view_text_raw},
}};

ArticleRecord make_entry_placeholder(const std::string& display_name) {
  ArticleRecord r;
  r.school_name = display_name;
  r.source_type = std::string(STATUS_NO_SOURCE);
  r.is_main_domain = "否";
  r.trust_level = "低";
  r.status = std::string(STATUS_NO_SOURCE);
  return r;
}

}  // namespace quorvane
