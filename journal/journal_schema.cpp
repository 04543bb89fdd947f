#include "journal/journal_schema.h"

#include <string>

#include "journal/journal.h"

namespace quorvane {

namespace {

// Version 1. Column types are the plain ones every SQL database has, so the journal can move to
// a server database; lists that never hold a line break (addresses, hosts) are kept one per line.
constexpr const char* SCHEMA_V1 = R"sql(
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  started_at TEXT NOT NULL,
  started_at_us INTEGER NOT NULL,
  state TEXT NOT NULL,
  days INTEGER NOT NULL,
  max_articles INTEGER NOT NULL,
  max_pages INTEGER NOT NULL,
  exact_rules INTEGER NOT NULL DEFAULT 0,
  output_folder TEXT NOT NULL,
  end_text TEXT NOT NULL DEFAULT ''
);
CREATE TABLE run_entries (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  entry_index INTEGER NOT NULL,
  school_name TEXT NOT NULL,
  addresses TEXT NOT NULL,
  settled INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (run_id, entry_index)
);
CREATE TABLE run_sources (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  entry_index INTEGER NOT NULL,
  source_index INTEGER NOT NULL,
  type TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  whitelist TEXT NOT NULL DEFAULT '',
  finished INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (run_id, entry_index, source_index)
);
CREATE TABLE records (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  entry_index INTEGER NOT NULL,
  source_index INTEGER NOT NULL,
  ordinal INTEGER NOT NULL,
  school_name TEXT NOT NULL,
  source_type TEXT NOT NULL,
  source_name TEXT NOT NULL,
  source_url TEXT NOT NULL,
  source_domain TEXT NOT NULL,
  is_main_domain TEXT NOT NULL,
  trust_level TEXT NOT NULL,
  article_title TEXT NOT NULL,
  publish_time TEXT NOT NULL,
  article_url TEXT NOT NULL,
  view_count TEXT NOT NULL,
  status TEXT NOT NULL,
  note TEXT NOT NULL,
  view_text_raw TEXT NOT NULL,
  PRIMARY KEY (run_id, entry_index, source_index, ordinal)
) WITHOUT ROWID;
CREATE INDEX runs_by_state ON runs (state);
)sql";

// Version 2: whether a run reads the counts that article pages' scripts show, so that a resumed
// run keeps the choice. Runs written by version 1 (made before such counts were read) read
// them when resumed, as every run does by default.
constexpr const char* STEP_TO_V2 =
    "ALTER TABLE runs ADD COLUMN script_counts INTEGER NOT NULL DEFAULT 1;";

// The steps from version `from` to this one; a new journal starts from version 1.
void apply_steps(SqliteDatabase& db, long long from) {
  if (from < 2) db.execute(STEP_TO_V2);
}

}  // namespace

void create_journal_schema(SqliteDatabase& db) {
  SqliteTransaction transaction(db);
  db.execute(SCHEMA_V1);
  apply_steps(db, 1);
  db.execute("PRAGMA application_id = " + std::to_string(JOURNAL_APPLICATION_ID));
  db.execute("PRAGMA user_version = " + std::to_string(JOURNAL_SCHEMA_VERSION));
  transaction.commit();
}

void upgrade_journal_schema(SqliteDatabase& db, long long from) {
  SqliteTransaction transaction(db);
  apply_steps(db, from);
  db.execute("PRAGMA user_version = " + std::to_string(JOURNAL_SCHEMA_VERSION));
  transaction.commit();
}

}  // namespace quorvane
