/*
 * Turns what a crawl found into output rows: one for an article that was read, or a placeholder
 * when a source gave nothing. Both kinds take their source fields from the SourceDefinition and
 * their trust level from the host. The refused placeholder is the ordinary one with its status and
 * note replaced. The title key serves the crawl's test for repeated articles.
 */
#include "engine/run/crawl_records.h"

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

std::string trust_of(const std::string& host) {
  return host.ends_with(".edu.cn") ? "高" : "中";
}

}  // namespace

ArticleRecord make_article_record(const std::string& school_name, const SourceDefinition& source,
                                  const std::string& address, const ArticleReading& article) {
  ArticleRecord r;
  r.school_name = school_name;
  r.source_type = source.type;
  r.source_name = source.name;
  r.source_url = source.url;
  r.source_domain = get_domain(address);
  // Compares the article's own host, not the source's, with the first whitelist entry; the
  // emptiness test must come first because front() on an empty list is undefined.
  const bool main_domain = !source.whitelist_domains.empty() &&
                           is_subdomain_or_same(r.source_domain, source.whitelist_domains.front());
  r.is_main_domain = main_domain ? "是" : "否";
  r.trust_level = trust_of(r.source_domain);
  r.article_title = article.title;
  r.publish_time = article.date;
  r.article_url = address;
  r.view_count = article.view_count;
  // A count that was read wins over mere view wording, so the wording decides only when the count
  // is empty.
  if (!article.view_count.empty()) {
    r.status = std::string(STATUS_CAPTURED);
    r.note = std::string(NOTE_CAPTURED);
  } else if (article.view_words_present) {
    r.status = std::string(STATUS_CAPTURED_VIEW_WORDS);
    r.note = std::string(NOTE_CAPTURED_VIEW_WORDS);
  } else {
    r.status = std::string(STATUS_CAPTURED_NO_VIEWS);
    r.note = std::string(NOTE_CAPTURED_NO_VIEWS);
  }
  r.view_text_raw = article.view_text;
  return r;
}

ArticleRecord make_source_placeholder(const std::string& school_name,
                                      const SourceDefinition& source) {
  ArticleRecord r;
  r.school_name = school_name;
  r.source_type = source.type;
  r.source_name = source.name;
  r.source_url = source.url;
  r.source_domain = get_domain(source.url);
  r.is_main_domain = "是";
  r.trust_level = trust_of(r.source_domain);
  r.status = std::string(STATUS_NO_ARTICLE);
  r.note = std::string(NOTE_NO_ARTICLE);
  return r;
}

std::string blocked_status_text(long http_status) {
  return "站点拦截了自动访问（HTTP " + std::to_string(http_status) + "）";
}

ArticleRecord make_refused_placeholder(const std::string& school_name,
                                       const SourceDefinition& source, std::string status,
                                       std::string note) {
  ArticleRecord r = make_source_placeholder(school_name, source);
  r.status = std::move(status);
  r.note = std::move(note);
  return r;
}

// Works on decoded characters, so is_space is not handed single bytes of a multi-byte character.
// "招生 简章" and "招生简章" both give "招生简章"; a title of whitespace alone gives an empty key.
std::string title_key(const std::string& title) {
  std::u32string kept;
  for (char32_t c : to_u32(title)) {
    if (!is_space(c)) kept += c;
  }
  return to_utf8(kept);
}

}  // namespace quorvane
