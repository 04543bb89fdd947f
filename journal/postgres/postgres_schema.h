// The PostgreSQL journal's tables: the same tables, columns and indexes as the SQLite file's
// current version, in the server's types (whole numbers are BIGINT, run ids an identity), and a
// one-row table that holds the owner mark and the schema version.
#pragma once

#include <string_view>

namespace quorvane {

// The table that marks a database as this program's journal.
inline constexpr std::string_view POSTGRES_META_TABLE = "quorvane_journal";

// The statements that make the current schema in an empty database (the version stamp apart).
std::string_view postgres_journal_schema();

}  // namespace quorvane
