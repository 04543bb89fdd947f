// The run journal: every run's entries, settings, settled sources and records as they are made,
// so that a crash loses nothing a user has seen, a run that did not finish can be resumed, and
// later runs can be compared with earlier ones (every record is keyed by run, entry, source and
// ordinal; the schema is versioned and upgraded in place by later versions). It is kept in a
// store: one local SQLite file (WAL mode), or a PostgreSQL server that several computers share;
// the journal's SQL is the same for both.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/core/local_clock.h"
#include "engine/core/records.h"
#include "engine/run/resume_plan.h"
#include "engine/run/run_notice.h"
#include "engine/run/run_settings.h"
#include "journal/journal_address.h"
#include "journal/journal_database.h"
#include "journal/journal_version.h"

namespace quorvane {

enum class JournalRunState {
  active,     // being collected, or the process died during it: it can be resumed
  written,    // collected (completely or until a stop) and written to its file
  unwritten,  // collected, but its file could not be written: its records wait for an export
  failed,     // a failure ended the collection
  discarded,  // the user gave it up
};

struct JournalRun {
  long long id = 0;
  JournalRunState state = JournalRunState::active;
  LocalDateTime started_at{};  // the local moment the run's cut-off is counted from
  RunSettings settings;
  std::string output_folder;  // the folder text when the run started
  std::string end_text;       // the written file, or why the run failed
  std::vector<InputEntry> entries;
  std::size_t record_count = 0;
};

class Journal {
 public:
  // Opens the journal, creating the file (and its folder) or the server's tables when missing.
  // Throws JournalError with a message a user can act on for a store that is not a journal of
  // this program, is damaged, comes from a newer version or cannot be reached; such a store is
  // left exactly as it was.
  explicit Journal(const JournalAddress& address);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const JournalAddress& address() const { return address_; }

  // A new active run; returns its id.
  long long begin_run(const std::vector<InputEntry>& entries, const RunSettings& settings,
                      const std::string& output_folder, LocalDateTime started_at);
  void set_started_at(long long run, LocalDateTime started_at);
  // The entry's sources as settled (none: the entry has no source).
  void settle_entry(long long run, std::size_t entry, const std::vector<SourceDefinition>& sources);
  // One record; `last` marks its source finished in the same transaction.
  void add_record(long long run, SourceKey key, std::size_t ordinal, const ArticleRecord& record,
                  bool last);
  // A finished source's records, in order, in one transaction that also marks it finished.
  void add_finished_source(long long run, SourceKey key, const std::vector<RowMade>& rows);
  void end_run(long long run, JournalRunState state, const std::string& text);

  std::optional<JournalRun> find_run(long long run);
  // The latest run still active or unwritten: the one to offer to resume or export.
  std::optional<JournalRun> last_unfinished_run();
  // Every record of the run in the order of an uninterrupted run: entry, source, ordinal.
  std::vector<ArticleRecord> records(long long run);
  // What the run finished, for resuming it. Records of sources that were not finished are
  // removed first: a resumed run crawls those sources again.
  ResumePlan resume_plan(long long run);
  // The same for one entry only, as a process that takes the entry over from another needs it:
  // the plan's `only` names that entry.
  ResumePlan resume_plan(long long run, std::size_t entry);

  // What other processes committed to a shared run, for a window that follows the whole run
  // (journal_committed_rows.cpp). Read only: nothing is removed, unlike resume_plan.
  // The sources whose rows are all in (a finished source, or an entry's placeholder).
  std::vector<SourceKey> finished_sources(long long run);
  // One source's records, by ordinal.
  std::vector<ArticleRecord> source_records(long long run, SourceKey source);

  // Several processes on one run (journal_claims.cpp). `owner` names the process. A claim is a
  // lease on the database's clock: renewed while the process works on the entry, taken over by
  // another process once it has run out.
  // The next entry nobody holds (unclaimed, or its lease ran out, and not done), now claimed.
  std::optional<std::size_t> claim_entry(long long run, const std::string& owner,
                                         std::chrono::milliseconds lease);
  // False when the claim is no longer this owner's (it ran out and was taken over).
  bool renew_claim(long long run, std::size_t entry, const std::string& owner,
                   std::chrono::milliseconds lease);
  void finish_claim(long long run, std::size_t entry, const std::string& owner);
  // The entries that are not done.
  std::size_t entries_left(long long run);
  // True for exactly one caller once every entry is done: that process writes the workbook.
  bool take_run_end(long long run, const std::string& owner);

  // Removes the runs that started before `before`, with everything kept of them; returns how
  // many. A run still active (being collected, or waiting to be resumed) is never removed.
  std::size_t prune_runs_before(LocalDateTime before);
  // Removes all but the `keep` latest runs, active ones spared likewise; returns how many.
  std::size_t keep_latest_runs(std::size_t keep);

  // For the readers of the runs' history (run_history.h).
  JournalDatabase& database() { return *db_; }

 private:
  void prepare_statements();
  void insert_record(long long run, SourceKey key, std::size_t ordinal,
                     const ArticleRecord& record);
  void mark_finished(long long run, SourceKey key);
  ResumePlan resume_plan_of(long long run, std::size_t entry_wanted);
  std::size_t remove_runs(const std::string& condition, long long value);

  JournalAddress address_;
  std::unique_ptr<JournalDatabase> db_;
  struct Statements;
  std::unique_ptr<Statements> statements_;
};

// The state's name as stored in the file.
std::string_view state_name(JournalRunState state);

// "YYYY-MM-DD HH:MM:SS" of a local moment, as the journal shows run times.
std::string journal_time_text(LocalDateTime when);

}  // namespace quorvane
