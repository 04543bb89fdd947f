// Readable records in test failure messages: the title and address instead of raw bytes.
#pragma once

#include <ostream>

#include "engine/core/records.h"

namespace quorvane {

inline void PrintTo(const ArticleRecord& record, std::ostream* out) {
  *out << "{" << record.school_name << " | " << record.article_title << " | " << record.publish_time
       << " | " << record.view_count << " | " << record.article_url << "}";
}

}  // namespace quorvane
