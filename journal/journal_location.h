// Where the run journal lives when no file is named: in the user's data folder, the same file for
// the window and the command.
#pragma once

#include <filesystem>

namespace quorvane {

std::filesystem::path default_journal_file();

}  // namespace quorvane
