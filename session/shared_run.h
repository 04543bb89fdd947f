// One process's part in a run that several share (a journal on a server): it claims the run's
// entries one after another, crawls each with its own settings for parallel sites, commits its
// rows per source as any run does, and renews its claim while it works. An entry whose claim ran
// out (its process died) is taken over, keeping the sources that were finished. The process that
// finds every entry done writes the workbook from the journal.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/collection_engine.h"
#include "journal/journal.h"
#include "journal/journal_address.h"
#include "session/run_session.h"

namespace quorvane {

inline constexpr std::chrono::milliseconds DEFAULT_CLAIM_LEASE = std::chrono::minutes(2);

struct SharedRunRequest {
  JournalAddress journal;
  std::optional<long long> run;  // none: the newest unfinished run
  long long parallel_sources = 1;
  long long quiet_days = DEFAULT_QUIET_DAYS;
  OutputFolderSource output_folder;
  std::chrono::milliseconds lease = DEFAULT_CLAIM_LEASE;
  std::stop_token stop;
};

struct SharedRunOutcome {
  enum class End { wrote, others_write, stopped, failed } end = End::failed;
  long long run = 0;
  std::string text;  // the workbook's path, or why the run failed
};

// Begins a run of `entries` in the shared journal, for this process and others to take part in
// (take_part); returns its id. Throws JournalError with a message a user can act on.
long long begin_shared_run(const JournalAddress& journal, const std::vector<InputEntry>& entries,
                           const RunSettings& settings, const std::string& output_folder);

// The run that a process joining now takes part in: the newest unfinished run, when it is still
// being collected (none otherwise). Throws JournalError when the journal cannot be used.
std::optional<JournalRun> joinable_run(Journal& journal);

// Never throws. The engine's observer sees the crawl's notices, the journal's first.
SharedRunOutcome take_part(CollectionEngine& engine, const SharedRunRequest& request);

// This process's name in claims: host, process id and a random part.
std::string claim_owner();

}  // namespace quorvane
