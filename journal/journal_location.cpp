#include "journal/journal_location.h"

#include "engine/core/settings.h"
#include "engine/platform/app_data_folder.h"

namespace quorvane {

std::filesystem::path default_journal_file() {
  return app_data_folder(APP_ORGANIZATION, APP_NAME) / JOURNAL_FILE_NAME;
}

}  // namespace quorvane
