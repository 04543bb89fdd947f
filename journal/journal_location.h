// Where the run journal lives when none is named: in the user's data folder, the same file for
// the window and the command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "journal/journal_address.h"

namespace quorvane {

std::filesystem::path default_journal_file();

// The journal a user named (a file or a server's connection string), or the default file.
// Throws JournalError for a connection string that holds a password.
JournalAddress journal_address_or_default(const std::optional<std::string>& text);

}  // namespace quorvane
