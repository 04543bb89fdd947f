/*
 * Builds the row for an entry without a source; article, address, view and note fields stay empty.
 */
#include "engine/core/records.h"

namespace quorvane {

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
