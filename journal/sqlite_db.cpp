/*
 * Wraps a SQLite connection and its prepared statements behind the journal's database interface.
 * prepare() hands out a statement that owns its sqlite3_stmt and refers back to the database for
 * error text, so the database object has to outlive its statements. Failures to open, prepare,
 * bind, step or execute become JournalError, while rollback() ignores its result because it must
 * not throw.
 */
#include "journal/sqlite_db.h"

#include "engine/platform/utf8_path.h"

namespace quorvane {

namespace {

class SqliteStatement : public StatementBackend {
 public:
  SqliteStatement(SqliteDatabase& db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bind(int index, long long value) override {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.fail("写入");
  }
  // SQLite copies the text here, so the caller may free it as soon as the call returns.
  void bind(int index, std::string_view text) override { bind_text(index, text, SQLITE_TRANSIENT); }
  // No copy is made: the text must stay in place and unchanged until the parameter is bound again,
  // the bindings are cleared or the statement is finalized.
  void bind_unchanged(int index, std::string_view text) override {
    bind_text(index, text, SQLITE_STATIC);
  }
  bool step() override {
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    // The message is copied before the reset, since a later call on the connection can replace it.
    const std::string reason = sqlite3_errmsg(db_.handle());
    sqlite3_reset(stmt_);
    throw JournalError("访问日志数据库“" + db_.display_name() + "”失败：" + reason);
  }
  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  long long number(int column) const override { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const override {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // SQL NULL reads as an empty string.
    if (bytes == nullptr) return {};
    // The byte count is asked for after the text, because the conversion to text can change it;
    // the explicit length also keeps embedded zero bytes.
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }

 private:
  void bind_text(int index, std::string_view text, sqlite3_destructor_type lifetime) {
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), lifetime, SQLITE_UTF8) !=
        SQLITE_OK) {
      db_.fail("写入");
    }
  }

  SqliteDatabase& db_;
  sqlite3_stmt* stmt_;
};

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, bool create)
    : path_text_(path_to_utf8(file)) {
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path_text_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "内存不足";
    // SQLite can hand back a handle even when opening fails, and the destructor does not run after
    // a constructor throws, so the handle is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw JournalError("无法打开日志数据库“" + path_text_ + "”：" + reason +
                       "。请检查该文件夹的写入权限。");
  }
  // A second writer (the window marking a run while its thread still writes) waits its turn.
  sqlite3_busy_timeout(db_, 5000);
}

SqliteDatabase::~SqliteDatabase() {
  // The v2 form puts off the real close while statements are still unfinalized, instead of
  // failing.
  sqlite3_close_v2(db_);
}

void SqliteDatabase::fail(std::string_view doing) const {
  throw JournalError(std::string(doing) + "日志数据库“" + path_text_ + "”失败：" +
                     sqlite3_errmsg(db_));
}

void SqliteDatabase::execute(std::string_view sql) {
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("写入");
}

JournalStatement SqliteDatabase::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, nullptr) != SQLITE_OK) {
    fail("读取");
  }
  return JournalStatement(std::make_unique<SqliteStatement>(*this, stmt));
}

void SqliteDatabase::rollback() noexcept {
  // A failed rollback leaves SQLite to roll back when the connection closes.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::index_hint(std::string_view index) const {
  return "INDEXED BY " + std::string(index);
}

}  // namespace quorvane
