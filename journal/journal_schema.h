// The SQLite journal's tables, version by version: the statements that make a new file, and the
// steps that bring an older file up to the current version.
#pragma once

#include <string_view>

#include "journal/sqlite_db.h"

namespace quorvane {

// Makes the current schema in an empty database and stamps its version and owner.
void create_journal_schema(SqliteDatabase& db);

// Brings a journal of an older schema `from` up to JOURNAL_SCHEMA_VERSION, in one transaction.
void upgrade_journal_schema(SqliteDatabase& db, long long from);

// The statements of version 1, for tests that make a journal as the first version wrote it.
std::string_view journal_schema_v1();

}  // namespace quorvane
