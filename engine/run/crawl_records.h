// The records a crawl makes: one per kept article, or the source placeholder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/records.h"

namespace quorvane {

// What every record of one source shares.
struct SourceContext {
  std::string school_name;
  std::string source_type;
  std::string source_name;
  std::string start_url;
  std::vector<std::string> whitelist_domains;
};

// What the crawler read from one kept article.
struct ArticleFindings {
  std::string address;
  std::string title;
  std::string date;
  std::string view_count;
  std::string view_text;
  bool view_words_present = false;  // a view word within the first 12000 characters
};

ArticleRecord make_article_record(const SourceContext& source, const ArticleFindings& article);

// The one record of a source that yielded no article.
ArticleRecord make_source_placeholder(const SourceContext& source);

// The title with every whitespace character removed: titles that differ only in whitespace
// are the same article.
std::string title_key(const std::string& title);

}  // namespace quorvane
