// The SQLite store's connection: one file, its statements prepared once, every failure a
// JournalError that names the file and SQLite's own reason.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "journal/journal_database.h"

namespace quorvane {

class SqliteDatabase : public JournalDatabase {
 public:
  // `create` lets SQLite make a missing file; otherwise only an existing file is opened.
  SqliteDatabase(const std::filesystem::path& file, bool create);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  void execute(std::string_view sql) override;
  JournalStatement prepare(std::string_view sql) override;
  // BEGIN IMMEDIATE: the write lock is taken now, not at the first write.
  void begin() override { execute("BEGIN IMMEDIATE"); }
  void commit() override { execute("COMMIT"); }
  void rollback() noexcept override;
  std::string index_hint(std::string_view index) const override;
  std::string now_micros() const override {
    return "CAST((julianday('now') - 2440587.5) * 86400000000.0 AS INTEGER)";
  }
  std::string skip_locked() const override { return {}; }
  const std::string& display_name() const override { return path_text_; }

  // The failure text of the connection's last call, with the file named.
  [[noreturn]] void fail(std::string_view doing) const;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string path_text_;
};

}  // namespace quorvane
