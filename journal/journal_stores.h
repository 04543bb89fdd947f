// The store behind a journal address: the SQLite file, or the PostgreSQL server when this build
// has it (CMake option QUORVANE_WITH_POSTGRES).
#pragma once

#include <memory>

#include "journal/journal_address.h"
#include "journal/journal_database.h"

namespace quorvane {

// Opens the store with its schema current; throws JournalError as Journal's constructor says.
std::unique_ptr<JournalDatabase> open_journal_database(const JournalAddress& address);

// Whether this build can keep a journal on a PostgreSQL server.
bool journal_server_supported();

}  // namespace quorvane
