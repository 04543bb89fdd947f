// Whether the shared journal holds a run to join, found off the window's thread: a server that
// cannot be reached takes up to its connection timeout to say so, and the window must keep
// answering meanwhile.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "journal/journal.h"

namespace quorvane {

struct SharedRunFound {
  std::optional<JournalRun> run;  // the run to join; none when there is none
  std::string failure;            // why the journal could not be read (one line), else empty
};

class SharedRunProbe {
 public:
  // Starts a look on a detached thread; the answer of a look still under way is dropped.
  void start(const JournalAddress& journal);
  // Forgets any look under way (the field was emptied).
  void cancel() { latest_.reset(); }
  // The latest look's answer, once, when it is there.
  std::optional<SharedRunFound> take_answer();
  bool pending() const;

 private:
  struct Look;
  // Shared with the look's thread, which outlives the window if it must.
  std::shared_ptr<Look> latest_;
};

}  // namespace quorvane
