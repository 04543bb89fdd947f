// What the journal asks of the database that holds it, whichever store that is (an SQLite file,
// a PostgreSQL server): statements with numbered parameters, transactions, and the few things
// whose SQL differs between stores. The journal's own SQL is the part every store understands.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

class JournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One store's form of a prepared statement. Parameters count from 1; columns from 0.
class StatementBackend {
 public:
  virtual ~StatementBackend() = default;
  virtual void bind(int index, long long value) = 0;
  virtual void bind(int index, std::string_view text) = 0;
  // Binds without a copy where the store can: `text` must stay unchanged until the reset.
  virtual void bind_unchanged(int index, std::string_view text) = 0;
  virtual bool step() = 0;
  // Forgets the result and the bindings, for the statement's next use.
  virtual void reset() = 0;
  virtual long long number(int column) const = 0;
  virtual std::string text(int column) const = 0;
};

// A statement as the journal uses it: `?` or `?N` marks a parameter, in SQLite's spelling.
class JournalStatement {
 public:
  explicit JournalStatement(std::unique_ptr<StatementBackend> backend)
      : backend_(std::move(backend)) {}

  JournalStatement& bind(int index, long long value) {
    backend_->bind(index, value);
    return *this;
  }
  JournalStatement& bind(int index, std::string_view text) {
    backend_->bind(index, text);
    return *this;
  }
  JournalStatement& bind_unchanged(int index, std::string_view text) {
    backend_->bind_unchanged(index, text);
    return *this;
  }
  // One step: true while a row is there to read.
  bool step() { return backend_->step(); }
  // Steps to the end and resets the statement for its next use, keeping no bindings.
  void run() {
    while (step()) {
    }
    reset();
  }
  void reset() { backend_->reset(); }
  long long number(int column) const { return backend_->number(column); }
  std::string text(int column) const { return backend_->text(column); }

 private:
  std::unique_ptr<StatementBackend> backend_;
};

class JournalDatabase {
 public:
  virtual ~JournalDatabase() = default;

  // Runs statements without parameters (several, separated by semicolons).
  virtual void execute(std::string_view sql) = 0;
  virtual JournalStatement prepare(std::string_view sql) = 0;
  // The first column of the first row of a query that yields one whole number (none: 0).
  long long query_number(std::string_view sql) {
    JournalStatement statement = prepare(sql);
    return statement.step() ? statement.number(0) : 0;
  }

  // A transaction that writes: other writers wait until it ends.
  virtual void begin() = 0;
  virtual void commit() = 0;
  // Never throws: it runs while a failure is on its way out, and that failure is the one to tell.
  virtual void rollback() noexcept = 0;

  // What goes after "FROM table" so that a query reads through `index`: SQLite, without
  // statistics, prefers the primary key; a server plans with its own statistics.
  virtual std::string index_hint(std::string_view index) const = 0;
  // The database's clock in microseconds since 1970, as an SQL expression: processes on several
  // computers measure their leases by one clock.
  virtual std::string now_micros() const = 0;
  // What follows a SELECT whose rows other processes may hold: a server skips rows locked by
  // another transaction; SQLite has one writer at a time anyway.
  virtual std::string skip_locked() const = 0;

  // The store as a user names it in a message: the file, or the server with no password.
  virtual const std::string& display_name() const = 0;
};

// begin() on construction; commit() by commit(), else rollback() on destruction.
class JournalTransaction {
 public:
  explicit JournalTransaction(JournalDatabase& db) : db_(db) { db_.begin(); }
  ~JournalTransaction() {
    if (!done_) db_.rollback();
  }
  JournalTransaction(const JournalTransaction&) = delete;
  JournalTransaction& operator=(const JournalTransaction&) = delete;
  void commit() {
    db_.commit();
    done_ = true;
  }

 private:
  JournalDatabase& db_;
  bool done_ = false;
};

}  // namespace quorvane
