/*
 * Opens the journal's local file, or creates it along with missing folders. The first bytes are
 * checked before SQLite sees the file, then the application id, integrity and version are checked
 * through SQLite, and settings or schema are changed once those checks pass. That order matters,
 * because a refusal on the way must leave the file as it was.
 */
#include "journal/sqlite_journal.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/platform/utf8_path.h"
#include "journal/journal_schema.h"
#include "journal/journal_version.h"
#include "journal/sqlite_db.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

// The length is given because the text ends in a zero byte, at which a plain literal would stop,
// leaving 15 characters.
constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};

// A file that exists must begin as every SQLite database does (an empty file is a new one);
// anything else is refused before SQLite opens it, so not one byte of it changes.
bool looks_like_sqlite(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  // A file of 1 to 15 bytes fails the comparison through its length.
  return got == 0 || std::string_view(header, static_cast<std::size_t>(got)) == SQLITE_HEADER;
}

std::string not_ours(const fs::path& file) {
  return "文件“" + path_to_utf8(file) +
         "”不是本程序的采集日志数据库，未作任何改动。请另选日志文件，或把该文件移走后重试。";
}

std::string damaged(const fs::path& file, const std::string& detail) {
  return "采集日志数据库“" + path_to_utf8(file) + "”已损坏（" + detail +
         "），未作任何改动。请把该文件移走后重试；可用 sqlite3 工具检查或恢复它。";
}

void open_checked(SqliteDatabase& db, const fs::path& file) {
  long long application_id = 0;
  long long version = 0;
  long long tables = 0;
  try {
    application_id = db.query_number("PRAGMA application_id");
    version = db.query_number("PRAGMA user_version");
    tables = db.query_number("SELECT count(*) FROM sqlite_schema");
  } catch (const JournalError&) {
    throw JournalError(damaged(file, sqlite3_errmsg(db.handle())));
  }
  // All three must be zero: a database that has tables but no application id is not taken for a
  // new one.
  const bool empty = application_id == 0 && version == 0 && tables == 0;
  if (!empty && application_id != JOURNAL_APPLICATION_ID) throw JournalError(not_ours(file));
  if (!empty) {
    // quick_check returns the single row "ok" for a sound database; otherwise its first row
    // describes a problem and goes into the message.
    JournalStatement check = db.prepare("PRAGMA quick_check");
    std::string verdict;
    try {
      verdict = check.step() ? check.text(0) : "无结果";
    } catch (const JournalError&) {
      throw JournalError(damaged(file, sqlite3_errmsg(db.handle())));
    }
    if (verdict != "ok") throw JournalError(damaged(file, verdict));
    if (version > JOURNAL_SCHEMA_VERSION) {
      throw JournalError("采集日志数据库“" + path_to_utf8(file) + "”由更新版本的本程序写入（格式 " +
                         std::to_string(version) + "，本版本为 " +
                         std::to_string(JOURNAL_SCHEMA_VERSION) +
                         "），未作任何改动。请使用更新版本，或另选日志文件。");
    }
  }
  // Write-ahead logging: a record committed before a crash or a kill is there after it.
  db.execute("PRAGMA journal_mode = WAL");
  // In WAL mode NORMAL syncs at checkpoints rather than at each commit, which is faster, though a
  // power cut can lose the last commits.
  db.execute("PRAGMA synchronous = NORMAL");
  if (empty) {
    create_journal_schema(db);
  } else if (version < JOURNAL_SCHEMA_VERSION) {
    upgrade_journal_schema(db, version);
  }
}

}  // namespace

std::unique_ptr<JournalDatabase> open_sqlite_journal(const fs::path& file) {
  std::error_code error;
  const bool exists = fs::exists(file, error);
  if (exists) {
    if (fs::is_directory(file, error) || !looks_like_sqlite(file)) {
      throw JournalError(not_ours(file));
    }
  } else if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), error);
    if (error) {
      throw JournalError("无法创建采集日志所在的文件夹“" + path_to_utf8(file.parent_path()) +
                         "”：" + error.message() + "。请检查路径与写入权限。");
    }
  }
  // SQLite may create the file only if it was missing above; an existing empty file is opened
  // without that flag and still gets its schema.
  auto db = std::make_unique<SqliteDatabase>(file, !exists);
  open_checked(*db, file);
  return db;
}

}  // namespace quorvane
