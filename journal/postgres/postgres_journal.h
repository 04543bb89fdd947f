// The PostgreSQL store: the journal in a server's database, shared by several computers.
#pragma once

#include <memory>
#include <string>

#include "journal/journal_database.h"

namespace quorvane {

// Connects and brings the database's schema up to date, creating the journal's tables in an
// empty database. Throws JournalError for a server that cannot be reached, a database that holds
// other tables, or a journal of a newer version; such a database is left exactly as it was.
// `display` names the server in messages (the connection string without its password).
std::unique_ptr<JournalDatabase> open_postgres_journal(const std::string& connection,
                                                       const std::string& display);

}  // namespace quorvane
