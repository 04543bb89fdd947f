// The SQLite store: the journal in one local file (WAL mode, schema version in user_version).
#pragma once

#include <filesystem>
#include <memory>

#include "journal/journal_database.h"

namespace quorvane {

// Opens the journal file, creating it (and its folder) when missing, and brings its schema up to
// date. Throws JournalError with a message a user can act on for a file that is not a journal of
// this program, is damaged or comes from a newer version; such a file is left exactly as it was.
std::unique_ptr<JournalDatabase> open_sqlite_journal(const std::filesystem::path& file);

}  // namespace quorvane
