// The claims of the processes that share a run: which entry each one works on, until when.
#include <string>

#include "journal/journal.h"

namespace quorvane {

namespace {

// Leases are added to the database's now_micros, so they have to be in the same unit: 30 seconds
// become 30000000.
long long lease_micros(std::chrono::milliseconds lease) {
  return std::chrono::duration_cast<std::chrono::microseconds>(lease).count();
}

}  // namespace

std::optional<std::size_t> Journal::claim_entry(long long run, const std::string& owner,
                                                std::chrono::milliseconds lease) {
  JournalDatabase& db = database();
  // A piece of SQL, not a number: it is joined into the statements below, so the database works
  // out the time itself and the computers sharing a run need not agree on theirs.
  const std::string now = db.now_micros();
  JournalTransaction transaction(db);
  // Candidates first, skipping the rows another claimer holds right now; the upsert below is
  // what makes a claim one process's: it sees the latest claim of the entry, committed or not.
  JournalStatement candidates = db.prepare(
      "SELECT e.entry_index FROM run_entries e WHERE e.run_id = ?1 AND NOT EXISTS (SELECT 1 FROM "
      "entry_claims c WHERE c.run_id = e.run_id AND c.entry_index = e.entry_index AND (c.done = 1 "
      "OR c.lease_until_us >= " +
      now + ")) ORDER BY e.entry_index LIMIT 8" + db.skip_locked());
  candidates.bind(1, run);
  std::vector<long long> entries;
  while (candidates.step()) entries.push_back(candidates.number(0));
  candidates.reset();
  JournalStatement claim = db.prepare(
      "INSERT INTO entry_claims (run_id, entry_index, owner, lease_until_us) VALUES (?1, ?2, ?3, " +
      now +
      " + ?4) ON CONFLICT (run_id, entry_index) DO UPDATE SET owner = excluded.owner, "
      "lease_until_us = excluded.lease_until_us WHERE entry_claims.done = 0 AND "
      "entry_claims.lease_until_us < " +
      now + " RETURNING entry_index");
  // Several candidates are tried because another process may take the first ones in between. A
  // held lease fails the upsert's WHERE, so no row is returned and the next entry is tried. With a
  // lease until 31000000, the entry is still held at 31000000 and free at 31000001, in both
  // statements.
  for (const long long entry : entries) {
    claim.bind(1, run).bind(2, entry).bind(3, owner).bind(4, lease_micros(lease));
    const bool taken = claim.step();
    claim.reset();
    if (taken) {
      transaction.commit();
      return static_cast<std::size_t>(entry);
    }
  }
  transaction.commit();
  // Nothing to claim does not mean the run is done: others may still hold leases that can run out.
  // entries_left answers that question.
  return std::nullopt;
}

// The lease time itself is not checked, so an owner that is late can still renew as long as nobody
// has taken the entry over. A finished claim is not renewed and gives false.
bool Journal::renew_claim(long long run, std::size_t entry, const std::string& owner,
                          std::chrono::milliseconds lease) {
  JournalDatabase& db = database();
  JournalStatement renew =
      db.prepare("UPDATE entry_claims SET lease_until_us = " + db.now_micros() +
                 " + ?1 WHERE run_id = ?2 AND entry_index = ?3 AND owner = ?4 "
                 "AND done = 0 RETURNING entry_index");
  renew.bind(1, lease_micros(lease))
      .bind(2, run)
      .bind(3, static_cast<long long>(entry))
      .bind(4, owner);
  const bool ours = renew.step();
  renew.reset();
  return ours;
}

// After a takeover the owner no longer matches, and the call changes nothing and reports nothing.
// Once done is set, claim_entry does not hand the entry out again.
void Journal::finish_claim(long long run, std::size_t entry, const std::string& owner) {
  database()
      .prepare(
          "UPDATE entry_claims SET done = 1 WHERE run_id = ? AND entry_index = ? AND owner = ?")
      .bind(1, run)
      .bind(2, static_cast<long long>(entry))
      .bind(3, owner)
      .run();
}

// Entries never claimed have no claim row and count as left. An unknown run gives 0.
std::size_t Journal::entries_left(long long run) {
  JournalStatement left = database().prepare(
      "SELECT count(*) FROM run_entries e WHERE e.run_id = ? AND NOT EXISTS (SELECT 1 FROM "
      "entry_claims c WHERE c.run_id = e.run_id AND c.entry_index = e.entry_index AND c.done = 1)");
  left.bind(1, run);
  return left.step() ? static_cast<std::size_t>(left.number(0)) : 0;
}

// The non-empty end_text serves as the lock: the first UPDATE fills it, and a second caller then
// matches no row. end_run later replaces the note with the outcome. For an unknown run,
// entries_left gives 0 but the UPDATE finds nothing, so the result is false.
bool Journal::take_run_end(long long run, const std::string& owner) {
  if (entries_left(run) != 0) return false;
  JournalStatement take = database().prepare(
      "UPDATE runs SET end_text = ? WHERE id = ? AND state = 'active' AND end_text = '' "
      "RETURNING id");
  take.bind(1, "正在由 " + owner + " 写出文件").bind(2, run);
  const bool taken = take.step();
  take.reset();
  return taken;
}

}  // namespace quorvane
