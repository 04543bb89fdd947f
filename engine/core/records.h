// The result record of a run and the crawl entry point (its columns: record_columns.h).
// All texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One row of results: an article, or a placeholder saying why a source or entry gave none.
// Made whole and never changed afterwards.
struct ArticleRecord {
  std::string school_name;
  std::string source_type;
  std::string source_name;
  std::string source_url;
  std::string source_domain;
  std::string is_main_domain;
  std::string trust_level;
  std::string article_title;
  std::string publish_time;
  std::string article_url;
  std::string view_count;
  std::string status;
  std::string note;
  std::string view_text_raw;

  bool operator==(const ArticleRecord&) const = default;
};

inline constexpr int ARTICLE_RECORD_FIELD_COUNT = 14;

// One crawl entry point. Every definition of this tool holds exactly one whitelist host.
struct SourceDefinition {
  std::string type;
  std::string name;
  std::string url;
  std::vector<std::string> whitelist_domains;
  // The address was typed without a scheme and https:// was put in front: when HTTPS finds no
  // server to talk TLS with, the crawl tries the same address over plain HTTP, as a browser does.
  bool https_assumed = false;

  bool operator==(const SourceDefinition&) const = default;
};

// Status texts a record can carry.
inline constexpr std::string_view STATUS_CAPTURED = "已抓到";
inline constexpr std::string_view STATUS_CAPTURED_VIEW_WORDS = "已抓到（疑似有浏览字段但未识别）";
inline constexpr std::string_view STATUS_CAPTURED_NO_VIEWS = "已抓到（未识别到浏览数字）";
inline constexpr std::string_view STATUS_NO_ARTICLE = "未抓到有效文章";
inline constexpr std::string_view STATUS_NO_SOURCE = "未找到入口";

inline constexpr std::string_view NOTE_CAPTURED = "已识别公开浏览数字";
inline constexpr std::string_view NOTE_CAPTURED_VIEW_WORDS =
    "页面出现浏览/点击相关字样，但当前规则未稳定提取出数字";
inline constexpr std::string_view NOTE_CAPTURED_NO_VIEWS = "页面未发现明显浏览数字字段";
inline constexpr std::string_view NOTE_NO_ARTICLE =
    "入口可访问，但未在限定范围内识别到近期待采文章";

inline constexpr std::string_view SOURCE_TYPE_OFFICIAL = "官网";

// The entry placeholder: an entry for which no source was found.
ArticleRecord make_entry_placeholder(const std::string& display_name);

}  // namespace quorvane
