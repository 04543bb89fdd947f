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

// The status of a source whose host answered with a web firewall's block or challenge page.
std::string blocked_status_text(long http_status);

// The placeholder of a source whose site would not let the tool read it: `status` and `note`
// say why.
ArticleRecord make_refused_placeholder(const std::string& school_name,
                                       const SourceDefinition& source, std::string status,
                                       std::string note);

// The title with every whitespace character removed: titles that differ only in whitespace
// are the same article.
std::string title_key(const std::string& title);

}  // namespace quorvane
