// The journal's schema version and owner mark, the same for every store.
#pragma once

namespace quorvane {

// The schema this version writes; journals of an older version are upgraded when opened.
inline constexpr int JOURNAL_SCHEMA_VERSION = 5;
// Marks the database as this program's journal (SQLite's application_id): "QRVJ".
inline constexpr long long JOURNAL_APPLICATION_ID = 0x5152564A;

}  // namespace quorvane
