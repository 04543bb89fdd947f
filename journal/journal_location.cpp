/*
 * Absent or empty text gives the default file under the application data folder; other text goes
 * through JournalAddress::from_text, whose errors reach the caller.
 */
#include "journal/journal_location.h"

#include "engine/core/settings.h"
#include "engine/platform/app_data_folder.h"

namespace quorvane {

std::filesystem::path default_journal_file() {
  return app_data_folder(APP_ORGANIZATION, APP_NAME) / JOURNAL_FILE_NAME;
}

JournalAddress journal_address_or_default(const std::optional<std::string>& text) {
  if (!text || text->empty()) return default_journal_file();
  return JournalAddress::from_text(*text);
}

}  // namespace quorvane
