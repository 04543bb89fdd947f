#include "journal/journal.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/record_columns.h"
#include "engine/platform/utf8_path.h"
#include "journal/article_identity.h"
#include "journal/journal_schema.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};

std::string join_lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += '\n';
    text += item;
  }
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> items;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    items.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return items;
}

long long micros(LocalDateTime when) {
  return when.time_since_epoch().count();
}

// "YYYY-MM-DD HH:MM:SS", for a person reading the file with the sqlite3 tool.
std::string readable_time(LocalDateTime when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(when - day)};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// A file that exists must begin as every SQLite database does (an empty file is a new one);
// anything else is refused before SQLite opens it, so not one byte of it changes.
bool looks_like_sqlite(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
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

const std::map<JournalRunState, std::string_view> STATE_NAMES = {
    {JournalRunState::active, "active"},       {JournalRunState::written, "written"},
    {JournalRunState::unwritten, "unwritten"}, {JournalRunState::failed, "failed"},
    {JournalRunState::discarded, "discarded"},
};

JournalRunState state_of(const std::string& name) {
  for (const auto& [state, text] : STATE_NAMES) {
    if (text == name) return state;
  }
  return JournalRunState::failed;  // a state this version does not know cannot be resumed
}

}  // namespace

std::string_view state_name(JournalRunState state) {
  return STATE_NAMES.at(state);
}

std::string journal_time_text(LocalDateTime when) {
  return readable_time(when);
}

struct Journal::Statements {
  SqliteStatement insert_record;
  SqliteStatement finish_source;
};

Journal::Journal(const fs::path& file) : file_(file) {
  std::error_code error;
  const bool exists = fs::exists(file_, error);
  if (exists) {
    if (fs::is_directory(file_, error) || !looks_like_sqlite(file_)) {
      throw JournalError(not_ours(file_));
    }
  } else if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), error);
    if (error) {
      throw JournalError("无法创建采集日志所在的文件夹“" + path_to_utf8(file_.parent_path()) +
                         "”：" + error.message() + "。请检查路径与写入权限。");
    }
  }
  db_ = std::make_unique<SqliteDatabase>(file_, !exists);
  open_checked();
  prepare_statements();
}

Journal::~Journal() = default;

void Journal::open_checked() {
  long long application_id = 0;
  long long version = 0;
  long long tables = 0;
  try {
    application_id = db_->query_number("PRAGMA application_id");
    version = db_->query_number("PRAGMA user_version");
    tables = db_->query_number("SELECT count(*) FROM sqlite_schema");
  } catch (const JournalError&) {
    throw JournalError(damaged(file_, sqlite3_errmsg(db_->handle())));
  }
  const bool empty = application_id == 0 && version == 0 && tables == 0;
  if (!empty && application_id != JOURNAL_APPLICATION_ID) throw JournalError(not_ours(file_));
  if (!empty) {
    SqliteStatement check = db_->prepare("PRAGMA quick_check");
    std::string verdict;
    try {
      verdict = check.step() ? check.text(0) : "无结果";
    } catch (const JournalError&) {
      throw JournalError(damaged(file_, sqlite3_errmsg(db_->handle())));
    }
    if (verdict != "ok") throw JournalError(damaged(file_, verdict));
    if (version > JOURNAL_SCHEMA_VERSION) {
      throw JournalError("采集日志数据库“" + path_to_utf8(file_) +
                         "”由更新版本的本程序写入（格式 " + std::to_string(version) +
                         "，本版本为 " + std::to_string(JOURNAL_SCHEMA_VERSION) +
                         "），未作任何改动。请使用更新版本，或另选日志文件。");
    }
  }
  // Write-ahead logging: a record committed before a crash or a kill is there after it.
  db_->execute("PRAGMA journal_mode = WAL");
  db_->execute("PRAGMA synchronous = NORMAL");
  if (empty) {
    create_journal_schema(*db_);
  } else if (version < JOURNAL_SCHEMA_VERSION) {
    upgrade_journal_schema(*db_, version);
  }
}

void Journal::prepare_statements() {
  statements_ = std::make_unique<Statements>(Statements{
      db_->prepare("INSERT INTO records (run_id, entry_index, source_index, ordinal, school_name, "
                   "source_type, source_name, source_url, source_domain, is_main_domain, "
                   "trust_level, article_title, publish_time, article_url, view_count, status, "
                   "note, view_text_raw, school_key, article_key, title_key) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
      db_->prepare("INSERT INTO run_sources (run_id, entry_index, source_index, finished) "
                   "VALUES (?,?,?,1) ON CONFLICT DO UPDATE SET finished = 1"),
  });
}

long long Journal::begin_run(const std::vector<InputEntry>& entries, const RunSettings& settings,
                             const std::string& output_folder, LocalDateTime started_at) {
  SqliteTransaction transaction(*db_);
  db_->prepare(
         "INSERT INTO runs (started_at, started_at_us, state, days, max_articles, max_pages, "
         "exact_rules, script_counts, output_folder, obey_robots) "
         "VALUES (?,?,'active',?,?,?,?,?,?,?)")
      .bind(1, readable_time(started_at))
      .bind(2, micros(started_at))
      .bind(3, settings.days)
      .bind(4, settings.max_articles)
      .bind(5, settings.max_pages)
      .bind(6, settings.exact_rules ? 1LL : 0LL)
      .bind(7, settings.script_counts ? 1LL : 0LL)
      .bind(8, output_folder)
      .bind(9, settings.obey_robots ? 1LL : 0LL)
      .run();
  const long long run = db_->last_insert_id();
  SqliteStatement entry = db_->prepare(
      "INSERT INTO run_entries (run_id, entry_index, school_name, addresses, https_assumed) "
      "VALUES (?,?,?,?,?)");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entry.bind(1, run)
        .bind(2, static_cast<long long>(i + 1))
        .bind(3, entries[i].school_name)
        .bind(4, join_lines(entries[i].manual_sources))
        .bind(5, join_lines(entries[i].https_assumed))
        .run();
  }
  transaction.commit();
  return run;
}

void Journal::set_started_at(long long run, LocalDateTime started_at) {
  db_->prepare("UPDATE runs SET started_at = ?, started_at_us = ? WHERE id = ?")
      .bind(1, readable_time(started_at))
      .bind(2, micros(started_at))
      .bind(3, run)
      .run();
}

void Journal::settle_entry(long long run, std::size_t entry,
                           const std::vector<SourceDefinition>& sources) {
  SqliteTransaction transaction(*db_);
  const auto index = static_cast<long long>(entry);
  db_->prepare("UPDATE run_entries SET settled = 1 WHERE run_id = ? AND entry_index = ?")
      .bind(1, run)
      .bind(2, index)
      .run();
  // A resumed run settles its entries again from what is stored: the first settling stands.
  SqliteStatement insert = db_->prepare(
      "INSERT OR IGNORE INTO run_sources (run_id, entry_index, source_index, type, name, url, "
      "whitelist, https_assumed) VALUES (?,?,?,?,?,?,?,?)");
  for (std::size_t i = 0; i < sources.size(); ++i) {
    insert.bind(1, run)
        .bind(2, index)
        .bind(3, static_cast<long long>(i + 1))
        .bind(4, sources[i].type)
        .bind(5, sources[i].name)
        .bind(6, sources[i].url)
        .bind(7, join_lines(sources[i].whitelist_domains))
        .bind(8, sources[i].https_assumed ? 1LL : 0LL)
        .run();
  }
  transaction.commit();
}

void Journal::insert_record(long long run, SourceKey key, std::size_t ordinal,
                            const ArticleRecord& record) {
  SqliteStatement& insert = statements_->insert_record;
  insert.bind(1, run)
      .bind(2, static_cast<long long>(key.entry))
      .bind(3, static_cast<long long>(key.source))
      .bind(4, static_cast<long long>(ordinal));
  int column = 5;
  // The record outlives the insert: its texts are bound where they are.
  for (const RecordColumn& field : RECORD_COLUMNS) {
    insert.bind_unchanged(column++, record.*field.member);
  }
  insert.bind(column, school_key(record))
      .bind(column + 1, article_key(record.article_url))
      .bind(column + 2, title_key(record.article_title));
  insert.run();
}

void Journal::mark_finished(long long run, SourceKey key) {
  statements_->finish_source.bind(1, run)
      .bind(2, static_cast<long long>(key.entry))
      .bind(3, static_cast<long long>(key.source))
      .run();
}

void Journal::add_record(long long run, SourceKey key, std::size_t ordinal,
                         const ArticleRecord& record, bool last) {
  SqliteTransaction transaction(*db_);
  insert_record(run, key, ordinal, record);
  if (last) mark_finished(run, key);
  transaction.commit();
}

void Journal::add_finished_source(long long run, SourceKey key, const std::vector<RowMade>& rows) {
  SqliteTransaction transaction(*db_);
  for (const RowMade& row : rows) insert_record(run, key, row.ordinal, row.record);
  mark_finished(run, key);
  transaction.commit();
}

void Journal::end_run(long long run, JournalRunState state, const std::string& text) {
  db_->prepare("UPDATE runs SET state = ?, end_text = ? WHERE id = ?")
      .bind(1, state_name(state))
      .bind(2, text)
      .bind(3, run)
      .run();
}

std::optional<JournalRun> Journal::find_run(long long run) {
  SqliteStatement query = db_->prepare(
      "SELECT id, state, started_at_us, days, max_articles, max_pages, output_folder, end_text, "
      "(SELECT count(*) FROM records WHERE run_id = runs.id), exact_rules, "
      "script_counts, obey_robots FROM runs WHERE id = ?");
  query.bind(1, run);
  if (!query.step()) return std::nullopt;
  JournalRun found;
  found.id = query.number(0);
  found.state = state_of(query.text(1));
  found.started_at = LocalDateTime(std::chrono::microseconds(query.number(2)));
  found.settings.days = query.number(3);
  found.settings.max_articles = query.number(4);
  found.settings.max_pages = query.number(5);
  found.output_folder = query.text(6);
  found.end_text = query.text(7);
  found.record_count = static_cast<std::size_t>(query.number(8));
  found.settings.exact_rules = query.number(9) != 0;
  found.settings.script_counts = query.number(10) != 0;
  found.settings.obey_robots = query.number(11) != 0;
  SqliteStatement entries = db_->prepare(
      "SELECT school_name, addresses, https_assumed FROM run_entries WHERE run_id = ? ORDER BY "
      "entry_index");
  entries.bind(1, run);
  while (entries.step()) {
    found.entries.push_back(
        {entries.text(0), split_lines(entries.text(1)), split_lines(entries.text(2))});
  }
  return found;
}

std::optional<JournalRun> Journal::last_unfinished_run() {
  SqliteStatement query = db_->prepare(
      "SELECT id FROM runs WHERE state IN ('active', 'unwritten') ORDER BY id DESC LIMIT 1");
  if (!query.step()) return std::nullopt;
  return find_run(query.number(0));
}

std::vector<ArticleRecord> Journal::records(long long run) {
  SqliteStatement query = db_->prepare(
      "SELECT school_name, source_type, source_name, source_url, source_domain, is_main_domain, "
      "trust_level, article_title, publish_time, article_url, view_count, status, note, "
      "view_text_raw FROM records WHERE run_id = ? ORDER BY entry_index, source_index, ordinal");
  query.bind(1, run);
  std::vector<ArticleRecord> out;
  while (query.step()) {
    ArticleRecord& record = out.emplace_back();
    int column = 0;
    for (const RecordColumn& field : RECORD_COLUMNS) record.*field.member = query.text(column++);
  }
  return out;
}

ResumePlan Journal::resume_plan(long long run) {
  SqliteTransaction transaction(*db_);
  // The rows of a source whose crawl was cut short are made again by the resumed run.
  db_->prepare(
         "DELETE FROM records WHERE run_id = ?1 AND NOT EXISTS (SELECT 1 FROM run_sources s "
         "WHERE s.run_id = ?1 AND s.entry_index = records.entry_index AND s.source_index = "
         "records.source_index AND s.finished = 1)")
      .bind(1, run)
      .run();
  transaction.commit();

  ResumePlan plan;
  SqliteStatement entries = db_->prepare(
      "SELECT entry_index, settled FROM run_entries WHERE run_id = ? ORDER BY entry_index");
  entries.bind(1, run);
  while (entries.step()) {
    const auto index = static_cast<std::size_t>(entries.number(0));
    if (plan.entries.size() < index) plan.entries.resize(index);
    plan.entries[index - 1].settled = entries.number(1) != 0;
  }
  SqliteStatement sources = db_->prepare(
      "SELECT entry_index, source_index, type, name, url, whitelist, finished, https_assumed "
      "FROM run_sources WHERE run_id = ? ORDER BY entry_index, source_index");
  sources.bind(1, run);
  while (sources.step()) {
    const auto index = static_cast<std::size_t>(sources.number(0));
    if (index < 1 || index > plan.entries.size()) continue;
    EntryProgress& entry = plan.entries[index - 1];
    const auto number = static_cast<std::size_t>(sources.number(1));
    if (number >= 1) {
      entry.sources.push_back({sources.text(2), sources.text(3), sources.text(4),
                               split_lines(sources.text(5)), sources.number(7) != 0});
    }
    if (sources.number(6) != 0) entry.finished[number];
  }
  SqliteStatement records = db_->prepare(
      "SELECT entry_index, source_index, school_name, source_type, source_name, source_url, "
      "source_domain, is_main_domain, trust_level, article_title, publish_time, article_url, "
      "view_count, status, note, view_text_raw FROM records WHERE run_id = ? "
      "ORDER BY entry_index, source_index, ordinal");
  records.bind(1, run);
  while (records.step()) {
    const auto index = static_cast<std::size_t>(records.number(0));
    if (index < 1 || index > plan.entries.size()) continue;
    auto& finished = plan.entries[index - 1].finished;
    const auto source = finished.find(static_cast<std::size_t>(records.number(1)));
    if (source == finished.end()) continue;
    ArticleRecord& record = source->second.emplace_back();
    int column = 2;
    for (const RecordColumn& field : RECORD_COLUMNS) record.*field.member = records.text(column++);
  }
  return plan;
}

std::size_t Journal::remove_runs(const std::string& condition, long long value) {
  SqliteTransaction transaction(*db_);
  db_->execute("CREATE TEMP TABLE IF NOT EXISTS doomed_runs (id INTEGER PRIMARY KEY)");
  db_->execute("DELETE FROM doomed_runs");
  db_->prepare("INSERT INTO doomed_runs SELECT id FROM runs WHERE state != 'active' AND " +
               condition)
      .bind(1, value)
      .run();
  const long long count = db_->query_number("SELECT count(*) FROM doomed_runs");
  for (const char* table : {"records", "run_sources", "run_entries"}) {
    db_->execute(std::string("DELETE FROM ") + table +
                 " WHERE run_id IN (SELECT id FROM doomed_runs)");
  }
  db_->execute("DELETE FROM runs WHERE id IN (SELECT id FROM doomed_runs)");
  db_->execute("DELETE FROM doomed_runs");
  transaction.commit();
  return static_cast<std::size_t>(count);
}

std::size_t Journal::prune_runs_before(LocalDateTime before) {
  return remove_runs("started_at_us < ?", micros(before));
}

std::size_t Journal::keep_latest_runs(std::size_t keep) {
  return remove_runs("id NOT IN (SELECT id FROM runs ORDER BY id DESC LIMIT ?)",
                     static_cast<long long>(keep));
}

}  // namespace quorvane
