// Puts a run's notices into the journal before anyone else sees them: a record that reached the
// window's table or the command's output is in the journal already. A source's rows, which the
// run hands over together right after the source's closing notice, go in as one transaction and
// are passed on after it: one commit per source, not per record. Each row passed on carries how it
// compares with its school's previous run.
#pragma once

#include <map>
#include <vector>

#include "engine/run/run_notice.h"
#include "journal/journal.h"
#include "journal/run_history.h"

namespace quorvane {

class JournalObserver : public RunObserver {
 public:
  // `next` sees every notice after the journal has it. Both must outlive the observer.
  JournalObserver(Journal& journal, long long run, RunObserver& next);

  // A failure to write the journal throws JournalError, which ends the run with that failure.
  void notify(const RunNotice& notice) override;

  long long run() const { return run_; }

 private:
  Journal& journal_;
  long long run_;
  RunHistory history_;
  void write_held_rows(bool finished);
  void pass_row(RowMade row);

  RunObserver& next_;
  // The record count each finished source announced; its last record marks it finished.
  std::map<SourceKey, std::size_t> announced_;
  // Rows of the source being handed over, not yet in the journal nor passed on.
  std::vector<RowMade> held_;
};

}  // namespace quorvane
