/*
 * Writes a run to the journal database step by step and reads it back for export or resuming.
 * begin_run stores the run and its entries, settle_entry an entry's sources, add_record or
 * add_finished_source the rows, and end_run the outcome. Entries and sources count from 1, source
 * 0 being an entry's placeholder. A source's finished flag decides whether resume_plan_of keeps
 * its rows or deletes them. Writes that belong together share one JournalTransaction;
 * insert_record and mark_finished open none and rely on their caller's.
 */
#include "journal/journal.h"

#include <cstdio>
#include <map>

#include "engine/core/record_columns.h"
#include "journal/article_identity.h"
#include "journal/journal_stores.h"
#include "journal/record_rows.h"

namespace quorvane {

namespace {

// Packs a list into one text column. Items that are non-empty and hold no newline come back
// unchanged from split_lines.
std::string join_lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += '\n';
    text += item;
  }
  return text;
}

// Empty text gives an empty list, and a final newline adds no empty item: "a\nb" and "a\nb\n" both
// give two items.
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

// The stored number is the clock type's own tick count. find_run turns it back through
// std::chrono::microseconds, so LocalDateTime has to tick in microseconds.
long long micros(LocalDateTime when) {
  return when.time_since_epoch().count();
}

// "YYYY-MM-DD HH:MM:SS", for a person reading the journal with the sqlite3 or psql tool.
std::string readable_time(LocalDateTime when) {
  using namespace std::chrono;
  // floor rounds towards the past, so the time left after taking the day away is not negative,
  // even for a moment before 1970.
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

// These names are stored in runs.state, and the SQL in begin_run, last_unfinished_run and
// remove_runs spells some of them out. Renaming one needs those statements and the rows already
// stored to change with it.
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

// at() throws std::out_of_range for a state missing from STATE_NAMES, so a new enum value needs
// its name there first.
std::string_view state_name(JournalRunState state) {
  return STATE_NAMES.at(state);
}

std::string journal_time_text(LocalDateTime when) {
  return readable_time(when);
}

// The two statements that run while rows come in, prepared once and bound anew for each use. They
// belong to the connection in db_; statements_ is declared after db_ in the class and is therefore
// destroyed before it.
struct Journal::Statements {
  JournalStatement insert_record;
  JournalStatement finish_source;
};

Journal::Journal(const JournalAddress& address)
    : address_(address), db_(open_journal_database(address)) {
  prepare_statements();
}

// Defined here because unique_ptr can delete Statements only where that type is complete, and the
// header merely declares it.
Journal::~Journal() = default;

void Journal::prepare_statements() {
  statements_ = std::make_unique<Statements>(Statements{
      db_->prepare("INSERT INTO records (run_id, entry_index, source_index, ordinal, school_name, "
                   "source_type, source_name, source_url, source_domain, is_main_domain, "
                   "trust_level, article_title, publish_time, article_url, view_count, status, "
                   "note, view_text_raw, school_key, article_key, title_key) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
      db_->prepare("INSERT INTO run_sources (run_id, entry_index, source_index, finished) "
                   "VALUES (?,?,?,1) ON CONFLICT (run_id, entry_index, source_index) DO UPDATE SET "
                   "finished = 1"),
  });
}

// The run row and its entry rows are committed together, so no reader finds a run with part of its
// entries. The run is 'active' from its first moment, which is what lets last_unfinished_run find
// it after a crash.
long long Journal::begin_run(const std::vector<InputEntry>& entries, const RunSettings& settings,
                             const std::string& output_folder, LocalDateTime started_at) {
  JournalTransaction transaction(*db_);
  JournalStatement insert_run = db_->prepare(
      "INSERT INTO runs (started_at, started_at_us, state, days, max_articles, max_pages, "
      "exact_rules, script_counts, output_folder, obey_robots) "
      "VALUES (?,?,'active',?,?,?,?,?,?,?) RETURNING id");
  insert_run.bind(1, readable_time(started_at))
      .bind(2, micros(started_at))
      .bind(3, settings.days)
      .bind(4, settings.max_articles)
      .bind(5, settings.max_pages)
      .bind(6, settings.exact_rules ? 1LL : 0LL)
      .bind(7, settings.script_counts ? 1LL : 0LL)
      .bind(8, output_folder)
      .bind(9, settings.obey_robots ? 1LL : 0LL);
  if (!insert_run.step())
    throw JournalError("日志数据库“" + db_->display_name() + "”未给出新运行的编号。");
  const long long run = insert_run.number(0);
  insert_run.reset();
  JournalStatement entry = db_->prepare(
      "INSERT INTO run_entries (run_id, entry_index, school_name, addresses, https_assumed) "
      "VALUES (?,?,?,?,?)");
  // Entry numbers start at 1 because resume_plan_of takes 0 to mean every entry.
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

// Both forms of the moment change together: the text is for people, while find_run and
// prune_runs_before use the microseconds.
void Journal::set_started_at(long long run, LocalDateTime started_at) {
  db_->prepare("UPDATE runs SET started_at = ?, started_at_us = ? WHERE id = ?")
      .bind(1, readable_time(started_at))
      .bind(2, micros(started_at))
      .bind(3, run)
      .run();
}

// The settled flag is set even when the list of sources is empty, so a resumed run can tell an
// entry without sources from one not yet looked at. Sources are numbered from 1 by their place in
// the list.
void Journal::settle_entry(long long run, std::size_t entry,
                           const std::vector<SourceDefinition>& sources) {
  JournalTransaction transaction(*db_);
  const auto index = static_cast<long long>(entry);
  db_->prepare("UPDATE run_entries SET settled = 1 WHERE run_id = ? AND entry_index = ?")
      .bind(1, run)
      .bind(2, index)
      .run();
  // A resumed run settles its entries again from what is stored: the first settling stands.
  JournalStatement insert = db_->prepare(
      "INSERT INTO run_sources (run_id, entry_index, source_index, type, name, url, "
      "whitelist, https_assumed) VALUES (?,?,?,?,?,?,?,?) ON CONFLICT DO NOTHING");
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

// Binds in the column order of the prepared INSERT: four numbers that place the row, the fields in
// RECORD_COLUMNS, then the three comparison keys. A column added to one has to be added to the
// other at the same position.
void Journal::insert_record(long long run, SourceKey key, std::size_t ordinal,
                            const ArticleRecord& record) {
  JournalStatement& insert = statements_->insert_record;
  insert.bind(1, run)
      .bind(2, static_cast<long long>(key.entry))
      .bind(3, static_cast<long long>(key.source))
      .bind(4, static_cast<long long>(ordinal));
  int column = 5;
  // The record outlives the insert: its texts are bound where they are.
  for (const RecordColumn& field : RECORD_COLUMNS) {
    insert.bind_unchanged(column++, record.*field.member);
  }
  // The INSERT names 14 record fields from column 5 on, so the loop leaves column at 19 and the
  // keys take 19, 20 and 21.
  insert.bind(column, school_key(record))
      .bind(column + 1, article_key(record.article_url))
      .bind(column + 2, title_key(record.article_title));
  insert.run();
}

// The statement is an upsert because the row may or may not exist: a source stored by settle_entry
// gets its flag set, while one without a row, such as placeholder source 0, gets a new row that is
// already finished.
void Journal::mark_finished(long long run, SourceKey key) {
  statements_->finish_source.bind(1, run)
      .bind(2, static_cast<long long>(key.entry))
      .bind(3, static_cast<long long>(key.source))
      .run();
}

// The last record and the finished flag are committed as one. Apart, a crash between them could
// leave a source marked finished without its last row, or a complete source that is crawled again.
void Journal::add_record(long long run, SourceKey key, std::size_t ordinal,
                         const ArticleRecord& record, bool last) {
  JournalTransaction transaction(*db_);
  insert_record(run, key, ordinal, record);
  if (last) mark_finished(run, key);
  transaction.commit();
}

// An empty list of rows still marks the source finished, so a source that yielded nothing is not
// crawled again on resuming.
void Journal::add_finished_source(long long run, SourceKey key, const std::vector<RowMade>& rows) {
  JournalTransaction transaction(*db_);
  for (const RowMade& row : rows) insert_record(run, key, row.ordinal, row.record);
  mark_finished(run, key);
  transaction.commit();
}

// Sets the state whatever it was before, and replaces end_text, including the note that
// take_run_end puts there while the file is being written.
void Journal::end_run(long long run, JournalRunState state, const std::string& text) {
  db_->prepare("UPDATE runs SET state = ?, end_text = ? WHERE id = ?")
      .bind(1, state_name(state))
      .bind(2, text)
      .bind(3, run)
      .run();
}

// The numbers passed to number() and text() are positions in the SELECT list, counted from 0; the
// record count is the subquery at position 8. A column put in the middle shifts those after it.
std::optional<JournalRun> Journal::find_run(long long run) {
  JournalStatement query = db_->prepare(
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
  JournalStatement entries = db_->prepare(
      "SELECT school_name, addresses, https_assumed FROM run_entries WHERE run_id = ? ORDER BY "
      "entry_index");
  entries.bind(1, run);
  while (entries.step()) {
    found.entries.push_back(
        {entries.text(0), split_lines(entries.text(1)), split_lines(entries.text(2))});
  }
  return found;
}

// Ids stand in for time here: the highest id is taken as the latest run, whatever started_at says.
std::optional<JournalRun> Journal::last_unfinished_run() {
  JournalStatement query = db_->prepare(
      "SELECT id FROM runs WHERE state IN ('active', 'unwritten') ORDER BY id DESC LIMIT 1");
  if (!query.step()) return std::nullopt;
  return find_run(query.number(0));
}

// Rows of unfinished sources are included, since the finished flag is not consulted; an export of
// an interrupted run therefore holds what was collected so far.
std::vector<ArticleRecord> Journal::records(long long run) {
  JournalStatement query =
      db_->prepare(std::string("SELECT ")
                       .append(record_column_list())
                       .append(" FROM records WHERE run_id = ? ORDER BY entry_index, source_index, "
                               "ordinal"));
  query.bind(1, run);
  std::vector<ArticleRecord> out;
  while (query.step()) out.push_back(record_in_row(query));
  return out;
}

ResumePlan Journal::resume_plan(long long run) {
  return resume_plan_of(run, 0);
}

// Limits both the deletion and the reading to one entry, so the rows that other processes are
// writing for their own entries in a shared run stay untouched.
ResumePlan Journal::resume_plan(long long run, std::size_t entry) {
  ResumePlan plan = resume_plan_of(run, entry);
  plan.only.insert(entry);
  return plan;
}

// Entry 0: every entry.
ResumePlan Journal::resume_plan_of(long long run, std::size_t entry_wanted) {
  // In the queries below, "?2 = 0 OR entry_index = ?2" lets one statement serve both cases: 0
  // switches the filter off, and 3 keeps entry 3 alone.
  const auto wanted = static_cast<long long>(entry_wanted);
  JournalTransaction transaction(*db_);
  // The rows of a source whose crawl was cut short are made again by the resumed run.
  db_->prepare(
         "DELETE FROM records WHERE run_id = ?1 AND (?2 = 0 OR entry_index = ?2) AND NOT EXISTS "
         "(SELECT 1 FROM run_sources s WHERE s.run_id = ?1 AND s.entry_index = "
         "records.entry_index AND s.source_index = records.source_index AND s.finished = 1)")
      .bind(1, run)
      .bind(2, wanted)
      .run();
  transaction.commit();

  ResumePlan plan;
  JournalStatement entries = db_->prepare(
      "SELECT entry_index, settled FROM run_entries WHERE run_id = ?1 AND (?2 = 0 OR "
      "entry_index = ?2) ORDER BY entry_index");
  entries.bind(1, run).bind(2, wanted);
  while (entries.step()) {
    const auto index = static_cast<std::size_t>(entries.number(0));
    // Position in the list follows the entry number, with gaps left at their defaults. A plan for
    // entry 3 alone holds three elements, of which only the last is filled.
    if (plan.entries.size() < index) plan.entries.resize(index);
    plan.entries[index - 1].settled = entries.number(1) != 0;
  }
  JournalStatement sources = db_->prepare(
      "SELECT entry_index, source_index, type, name, url, whitelist, finished, https_assumed "
      "FROM run_sources WHERE run_id = ?1 AND (?2 = 0 OR entry_index = ?2) "
      "ORDER BY entry_index, source_index");
  sources.bind(1, run).bind(2, wanted);
  while (sources.step()) {
    const auto index = static_cast<std::size_t>(sources.number(0));
    // A source row whose entry is not in the plan has nowhere to go and is passed over.
    if (index < 1 || index > plan.entries.size()) continue;
    EntryProgress& entry = plan.entries[index - 1];
    const auto number = static_cast<std::size_t>(sources.number(1));
    // Source 0 has no address to crawl, so it is left out of the list of sources, but its finished
    // flag below still counts.
    if (number >= 1) {
      entry.sources.push_back({sources.text(2), sources.text(3), sources.text(4),
                               split_lines(sources.text(5)), sources.number(7) != 0});
    }
    // operator[] creates an empty list for the source. The key alone says "finished", so a source
    // without records is kept apart from one still to be crawled.
    if (sources.number(6) != 0) entry.finished[number];
  }
  JournalStatement records =
      db_->prepare(std::string("SELECT entry_index, source_index, ")
                       .append(record_column_list())
                       .append(" FROM records WHERE run_id = ?1 AND (?2 = 0 OR entry_index = ?2) "
                               "ORDER BY entry_index, source_index, ordinal"));
  records.bind(1, run).bind(2, wanted);
  while (records.step()) {
    const auto index = static_cast<std::size_t>(records.number(0));
    if (index < 1 || index > plan.entries.size()) continue;
    auto& finished = plan.entries[index - 1].finished;
    const auto source = finished.find(static_cast<std::size_t>(records.number(1)));
    // The deletion was committed before these reads, so another process may have added rows of an
    // unfinished source since. They are left out, as only finished sources have a list.
    if (source == finished.end()) continue;
    // The record's columns start at position 2, behind entry_index and source_index.
    source->second.push_back(record_in_row(records, 2));
  }
  return plan;
}

// Removes the runs that match condition, sparing active ones. condition is pasted into the SQL and
// has to hold exactly one '?', which receives value.
std::size_t Journal::remove_runs(const std::string& condition, long long value) {
  JournalTransaction transaction(*db_);
  // The ids are collected before anything is deleted, so every table loses the rows of the same
  // runs, and the returned count is the number of ids.
  std::vector<long long> doomed;
  JournalStatement select =
      db_->prepare("SELECT id FROM runs WHERE state != 'active' AND " + condition);
  select.bind(1, value);
  while (select.step()) doomed.push_back(select.number(0));
  select.reset();
  for (const char* table : {"records", "run_sources", "entry_claims", "run_entries"}) {
    JournalStatement remove =
        db_->prepare(std::string("DELETE FROM ") + table + " WHERE run_id = ?");
    for (const long long run : doomed) remove.bind(1, run).run();
  }
  JournalStatement remove = db_->prepare("DELETE FROM runs WHERE id = ?");
  for (const long long run : doomed) remove.bind(1, run).run();
  transaction.commit();
  return doomed.size();
}

// A run that started exactly at the given moment is kept, as the comparison is strict.
std::size_t Journal::prune_runs_before(LocalDateTime before) {
  return remove_runs("started_at_us < ?", micros(before));
}

// Active runs take up places among the latest. With runs 1 to 5 and keep 2, runs 4 and 5 stay
// whatever their state, and 1 to 3 go unless active. A keep of 0 removes every run that is not
// active.
std::size_t Journal::keep_latest_runs(std::size_t keep) {
  return remove_runs("id NOT IN (SELECT id FROM runs ORDER BY id DESC LIMIT ?)",
                     static_cast<long long>(keep));
}

}  // namespace quorvane
