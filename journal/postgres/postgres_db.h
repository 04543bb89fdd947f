// The PostgreSQL store's connection (libpq): statements in the journal's SQLite spelling are
// sent with their parameters numbered as the server wants them, every failure a JournalError
// that names the server (password masked) and says in one line what went wrong.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>

#include "journal/journal_database.h"

namespace quorvane {

class PostgresDatabase : public JournalDatabase {
 public:
  // Connects; the password, if the server wants one, comes from PGPASSWORD or ~/.pgpass.
  // `display` names the server in messages (the connection string without its password).
  PostgresDatabase(const std::string& connection, std::string display);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  void execute(std::string_view sql) override;
  JournalStatement prepare(std::string_view sql) override;
  void begin() override { execute("BEGIN"); }
  void commit() override { execute("COMMIT"); }
  void rollback() noexcept override;
  std::string index_hint(std::string_view) const override { return {}; }
  std::string now_micros() const override {
    return "CAST(extract(epoch FROM clock_timestamp()) * 1000000 AS BIGINT)";
  }
  std::string skip_locked() const override { return " FOR UPDATE SKIP LOCKED"; }
  const std::string& display_name() const override { return display_; }

  // Throws for a failed command: a lost server says so, any other failure gives the server's
  // reason. Clears `result`.
  [[noreturn]] void fail(PGresult* result);
  PGconn* handle() const { return conn_; }

 private:
  PGconn* conn_ = nullptr;
  std::string display_;
  long long statements_ = 0;  // names the statements prepared on the server
  std::string lost_;          // the message of a lost connection, once it was lost
};

// The statement with `?` and `?N` written as `$N` (outside quoted text); `count` gets the number
// of parameters.
std::string numbered_parameters(std::string_view sql, int& count);

}  // namespace quorvane
