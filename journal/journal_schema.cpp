#include "journal/journal_schema.h"

#include <string>

#include "journal/article_identity.h"
#include "journal/journal_version.h"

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

// Version 3: the history. Each record carries the keys that say which article and school it is
// (article_identity.h), so later runs find the same article again by address, or by school and
// title when the address changed; the indexes serve "this school's runs" and "this article's
// observations".
constexpr const char* STEP_TO_V3 = R"sql(
ALTER TABLE records ADD COLUMN school_key TEXT NOT NULL DEFAULT '';
ALTER TABLE records ADD COLUMN article_key TEXT NOT NULL DEFAULT '';
ALTER TABLE records ADD COLUMN title_key TEXT NOT NULL DEFAULT '';
CREATE INDEX records_by_school ON records (school_key, run_id, title_key);
CREATE INDEX records_by_article ON records (article_key, run_id);
)sql";

// Version 4: politeness. Whether a run obeys robots.txt, so that a resumed run keeps the choice
// (runs of older versions obey it when resumed, as every run does by default); and which typed
// addresses had https:// put in front (the entry's, one per line, and each settled source's),
// so that a resumed run may still fall back to plain HTTP for them.
constexpr const char* STEP_TO_V4 = R"sql(
ALTER TABLE runs ADD COLUMN obey_robots INTEGER NOT NULL DEFAULT 1;
ALTER TABLE run_entries ADD COLUMN https_assumed TEXT NOT NULL DEFAULT '';
ALTER TABLE run_sources ADD COLUMN https_assumed INTEGER NOT NULL DEFAULT 0;
)sql";

// Version 5: several processes on one run. Each entry a process takes is claimed with a lease
// (micros of the database's clock) that it renews while it works; an entry whose lease ran out is
// taken over. "IF NOT EXISTS": a file stepped back to an older version keeps the table.
constexpr const char* STEP_TO_V5 = R"sql(
CREATE TABLE IF NOT EXISTS entry_claims (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  entry_index INTEGER NOT NULL,
  owner TEXT NOT NULL,
  lease_until_us INTEGER NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (run_id, entry_index)
);
)sql";

// Records written before version 3 get their keys, made by the same rules as new ones.
void fill_history_keys(SqliteDatabase& db) {
  JournalStatement read = db.prepare(
      "SELECT run_id, entry_index, source_index, ordinal, school_name, source_domain, "
      "article_url, article_title FROM records");
  JournalStatement write = db.prepare(
      "UPDATE records SET school_key = ?, article_key = ?, title_key = ? WHERE run_id = ? AND "
      "entry_index = ? AND source_index = ? AND ordinal = ?");
  while (read.step()) {
    ArticleRecord record;
    record.school_name = read.text(4);
    record.source_domain = read.text(5);
    write.bind(1, school_key(record))
        .bind(2, article_key(read.text(6)))
        .bind(3, title_key(read.text(7)));
    for (int column = 0; column < 4; ++column) write.bind(column + 4, read.number(column));
    write.run();
  }
}

void stamp_version(SqliteDatabase& db) {
  db.execute("PRAGMA user_version = " + std::to_string(JOURNAL_SCHEMA_VERSION));
}

// The steps from version `from` to this one; a new journal starts from version 1.
void apply_steps(SqliteDatabase& db, long long from) {
  if (from < 2) db.execute(STEP_TO_V2);
  if (from < 3) {
    db.execute(STEP_TO_V3);
    fill_history_keys(db);
  }
  if (from < 4) db.execute(STEP_TO_V4);
  if (from < 5) db.execute(STEP_TO_V5);
}

}  // namespace

void create_journal_schema(SqliteDatabase& db) {
  JournalTransaction transaction(db);
  db.execute(SCHEMA_V1);
  apply_steps(db, 1);
  db.execute("PRAGMA application_id = " + std::to_string(JOURNAL_APPLICATION_ID));
  stamp_version(db);
  transaction.commit();
}

void upgrade_journal_schema(SqliteDatabase& db, long long from) {
  // Each later version adds its step to apply_steps, after the ones before it.
  JournalTransaction transaction(db);
  apply_steps(db, from);
  stamp_version(db);
  transaction.commit();
}

std::string_view journal_schema_v1() {
  return SCHEMA_V1;
}

}  // namespace quorvane
