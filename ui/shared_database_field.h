// The "共享数据库" field: the connection string of a journal on a PostgreSQL server, as after
// `quorvane-cli run --journal`, or nothing for the local journal.
#pragma once

#include <string>

#include <QString>

#include "journal/journal_address.h"

namespace quorvane {

struct SharedDatabaseChoice {
  JournalAddress journal;  // empty: the local journal (or a refused text)
  std::string refusal;     // why the text cannot be used, for the user; empty when it can
};

// What the field's text names. A text that is no connection string, or that holds a password,
// is refused in the journal's own words (JournalAddress::server decides about passwords).
SharedDatabaseChoice read_shared_database(const QString& text);

}  // namespace quorvane
