// Who an article is across runs: its address, made comparable; or, when a site moved an article
// to a new address, its school and title. The journal stores these keys with every record.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"

namespace quorvane {

// The address without scheme, fragment, default port or trailing slash, host lower-cased:
// "HTTP://Www.A.edu.cn:80/info/1.htm#top" and "https://www.a.edu.cn/info/1.htm" are one article.
// Empty for a record without an address (a placeholder).
std::string article_key(std::string_view url);

// The title cleaned, fully lower-cased and without whitespace; empty for a placeholder.
std::string title_key(std::string_view title);

// The school a record belongs to: the entry's name, or for an entry given by address alone, the
// site's host.
std::string school_key(const ArticleRecord& record);

}  // namespace quorvane
