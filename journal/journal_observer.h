// Puts a run's notices into the journal before anyone else sees them: a record that reached the
// window's table or the command's output is in the journal already.
#pragma once

#include <map>

#include "engine/run/run_notice.h"
#include "journal/journal.h"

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
  RunObserver& next_;
  // The record count each finished source announced; its last record marks it finished.
  std::map<SourceKey, std::size_t> announced_;
};

}  // namespace quorvane
