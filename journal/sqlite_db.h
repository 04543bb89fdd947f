// A thin owner of one SQLite connection and its prepared statements: every failure becomes a
// JournalError that names the file and SQLite's own reason.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

class JournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStatement;

class SqliteDatabase {
 public:
  // `create` lets SQLite make a missing file; otherwise only an existing file is opened.
  SqliteDatabase(const std::filesystem::path& file, bool create);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  void execute(std::string_view sql);
  SqliteStatement prepare(std::string_view sql);
  // The first column of the first row of a query that yields one whole number.
  long long query_number(std::string_view sql);
  long long last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  // The failure text of the connection's last call, with the file named.
  [[noreturn]] void fail(std::string_view doing) const;
  const std::string& path_text() const { return path_text_; }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string path_text_;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;

  // Parameters count from 1.
  SqliteStatement& bind(int index, long long value);
  SqliteStatement& bind(int index, std::string_view text);
  // Binds without a copy: `text` must stay unchanged until the statement is reset.
  SqliteStatement& bind_unchanged(int index, std::string_view text);
  // One step: true while a row is there to read.
  bool step();
  // Steps to the end and resets the statement for its next use, keeping no bindings.
  void run();
  void reset();
  long long number(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const;

 private:
  SqliteDatabase* db_;
  sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE on construction; COMMIT by commit(), else ROLLBACK on destruction.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void commit();

 private:
  SqliteDatabase& db_;
  bool done_ = false;
};

}  // namespace quorvane
