// Where a journal lives: a local SQLite file, or a PostgreSQL server named by a libpq connection
// string (postgresql://USER@HOST[:PORT]/DB, postgres://…, or key=value pairs). The password never
// comes in the string: libpq takes it from PGPASSWORD or ~/.pgpass.
#pragma once

#include <filesystem>
#include <string>

namespace quorvane {

class JournalAddress {
 public:
  JournalAddress() = default;  // no journal at all
  // A local file; implicit, so that code that names a file keeps doing so.
  JournalAddress(std::filesystem::path file) : file_(std::move(file)) {}  // NOLINT

  // What a user typed after --journal or in the settings: a connection string selects the
  // server, anything else is a file path. Throws JournalError for a connection string that
  // holds a password.
  static JournalAddress from_text(const std::string& text);
  // A server by its connection string, checked as from_text checks it.
  static JournalAddress server(const std::string& connection);

  bool empty() const { return file_.empty() && connection_.empty(); }
  bool is_server() const { return !connection_.empty(); }
  const std::filesystem::path& file() const { return file_; }
  const std::string& connection() const { return connection_; }
  // For messages: the file's path, or the connection string with any password masked.
  std::string display() const;
  // For the window's settings and the command's hints: the text that from_text reads back.
  std::string text() const;

 private:
  std::filesystem::path file_;
  std::string connection_;
};

// Whether the text is a libpq connection string rather than a file path.
bool is_connection_string(const std::string& text);

// The connection string with the value of any password replaced by "***".
std::string mask_password(const std::string& connection);

}  // namespace quorvane
