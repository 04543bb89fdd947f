/*
 * Opens the shared journal in a PostgreSQL database and returns it once its tables are known to be
 * this program's and at the current version. The check, the creation of tables and any upgrade run
 * in one transaction under an advisory lock, which PostgreSQL releases when the transaction ends.
 * A refusal throws before the commit, so the schema is not left half changed.
 */
#include "journal/postgres/postgres_journal.h"

#include <string>

#include "journal/journal_version.h"
#include "journal/postgres/postgres_db.h"
#include "journal/postgres/postgres_schema.h"

namespace quorvane {

namespace {

std::string not_ours(const std::string& display) {
  return "共享数据库“" + display +
         "”中已有别的表，不是本程序的采集日志，未作任何改动。请为本程序另建一个空数据库。";
}

// Whether the connection's schema holds the named table.
bool has_table(PostgresDatabase& db, std::string_view table) {
  JournalStatement query = db.prepare(
      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
      "AND table_name = ?");
  query.bind(1, table);
  return query.step() && query.number(0) > 0;
}

void open_checked(PostgresDatabase& db) {
  JournalTransaction transaction(db);
  // Two computers opening a new database at once: the second waits, then finds the tables.
  db.execute("SELECT pg_advisory_xact_lock(" + std::to_string(JOURNAL_APPLICATION_ID) + ")");
  if (!has_table(db, POSTGRES_META_TABLE)) {
    const long long tables = db.query_number(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    // Tables without the mark table mean the database belongs to something else; creation goes
    // ahead at a count of 0.
    if (tables > 0) throw JournalError(not_ours(db.display_name()));
    db.execute(postgres_journal_schema());
    // The statements above make version 4, so a new database passes through the same upgrade steps
    // as an old one before the current version is recorded.
    upgrade_postgres_schema(db, 4);
    db.execute("INSERT INTO quorvane_journal (application_id, schema_version) VALUES (" +
               std::to_string(JOURNAL_APPLICATION_ID) + ", " +
               std::to_string(JOURNAL_SCHEMA_VERSION) + ")");
    transaction.commit();
    return;
  }
  JournalStatement mark =
      db.prepare("SELECT application_id, schema_version FROM quorvane_journal LIMIT 1");
  // A mark table with no row is refused like one with a foreign id.
  if (!mark.step() || mark.number(0) != JOURNAL_APPLICATION_ID) {
    throw JournalError(not_ours(db.display_name()));
  }
  const long long version = mark.number(1);
  if (version > JOURNAL_SCHEMA_VERSION) {
    throw JournalError("共享数据库“" + db.display_name() + "”由更新版本的本程序写入（格式 " +
                       std::to_string(version) + "，本版本为 " +
                       std::to_string(JOURNAL_SCHEMA_VERSION) +
                       "），未作任何改动。请在本机使用更新版本。");
  }
  if (version < JOURNAL_SCHEMA_VERSION) {
    // The steps start from the stored version, and the new number is written in the same
    // transaction, so tables and number cannot disagree after a failure.
    upgrade_postgres_schema(db, version);
    db.execute("UPDATE quorvane_journal SET schema_version = " +
               std::to_string(JOURNAL_SCHEMA_VERSION));
  }
  transaction.commit();
}

}  // namespace

std::unique_ptr<JournalDatabase> open_postgres_journal(const std::string& connection,
                                                       const std::string& display) {
  auto db = std::make_unique<PostgresDatabase>(connection, display);
  open_checked(*db);
  return db;
}

}  // namespace quorvane
