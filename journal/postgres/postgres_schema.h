// The PostgreSQL journal's tables: the same tables, columns and indexes as the SQLite file's
// versions 4 and later, in the server's types (whole numbers are BIGINT, run ids an identity), and
// a one-row table that holds the owner mark and the schema version.
#pragma once

#include <string_view>

#include "journal/journal_database.h"

namespace quorvane {

// The table that marks a database as this program's journal.
inline constexpr std::string_view POSTGRES_META_TABLE = "quorvane_journal";

// The statements of version 4, the first this store wrote, in an empty database.
std::string_view postgres_journal_schema();

// The steps from version `from` up to the current one, inside the caller's transaction.
void upgrade_postgres_schema(JournalDatabase& db, long long from);

}  // namespace quorvane
