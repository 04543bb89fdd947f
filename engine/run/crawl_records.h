// The records a crawl makes: one per kept article, or the source placeholder.
#pragma once

#include <string>

#include "engine/core/records.h"
#include "engine/page/article_reading.h"

namespace quorvane {

// `school_name` is the entry's display name; `address` the article's address.
ArticleRecord make_article_record(const std::string& school_name, const SourceDefinition& source,
                                  const std::string& address, const ArticleReading& article);

// The one record of a source that yielded no article.
ArticleRecord make_source_placeholder(const std::string& school_name,
                                      const SourceDefinition& source);

// The title with every whitespace character removed: titles that differ only in whitespace
// are the same article.
std::string title_key(const std::string& title);

}  // namespace quorvane
