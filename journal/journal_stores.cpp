/*
 * Chooses the store by address: a file opens SQLite in every build, while a server opens
 * PostgreSQL or throws JournalError, as QUORVANE_WITH_POSTGRES decides.
 */
#include "journal/journal_stores.h"

#include "journal/sqlite_journal.h"

#ifdef QUORVANE_WITH_POSTGRES
#include "journal/postgres/postgres_journal.h"
#endif

namespace quorvane {

std::unique_ptr<JournalDatabase> open_journal_database(const JournalAddress& address) {
  if (!address.is_server()) return open_sqlite_journal(address.file());
#ifdef QUORVANE_WITH_POSTGRES
  return open_postgres_journal(address.connection(), address.display());
#else
  throw JournalError("本版本不支持共享数据库（" + address.display() +
                     "），只能使用本机的采集日志文件。请改用日志文件路径，或使用 Linux 版本。");
#endif
}

// Tests the same build switch as open_journal_database, so the two must change together.
bool journal_server_supported() {
#ifdef QUORVANE_WITH_POSTGRES
  return true;
#else
  return false;
#endif
}

}  // namespace quorvane
