// Follows a shared run in its journal while this process takes part in it: on a thread and a
// connection of its own, it looks every `interval` for sources finished since its last look,
// whichever process finished them, and hands their rows on, each with its place in the run and
// how it compares with its school's previous run (as the journal passes on a process's own rows).
// Its own rows come too, and after a failed look a source may come again: the receiver keeps
// each place of the run once (RowPlace).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/run_notice.h"
#include "journal/journal.h"
#include "journal/run_history.h"

namespace quorvane {

inline constexpr std::chrono::milliseconds COMMITTED_ROWS_INTERVAL = std::chrono::seconds(1);

// The finished sources' rows not read before. Not thread-safe: one thread at a time.
class CommittedRows {
 public:
  // Throws JournalError when the journal cannot be opened.
  CommittedRows(const JournalAddress& journal, long long run);
  // Throws JournalError when the journal cannot be read; what was read before stays read.
  std::vector<RowMade> read_new();

 private:
  Journal journal_;
  RunHistory history_;
  long long run_;
  std::set<SourceKey> read_;
};

class CommittedRowsWatch {
 public:
  using RowsSink = std::function<void(std::vector<RowMade>)>;
  // A failure to read; said once until a later look succeeds again.
  using FailureSink = std::function<void(const std::string&)>;

  CommittedRowsWatch(JournalAddress journal, long long run, std::chrono::milliseconds interval,
                     RowsSink rows, FailureSink failure);
  ~CommittedRowsWatch();
  CommittedRowsWatch(const CommittedRowsWatch&) = delete;
  CommittedRowsWatch& operator=(const CommittedRowsWatch&) = delete;

  // Stops looking, then takes one last look on the calling thread, so that every row committed
  // before the call is handed on before it returns.
  void finish();

 private:
  void watch();
  void look();

  JournalAddress journal_;
  long long run_;
  std::chrono::milliseconds interval_;
  RowsSink rows_;
  FailureSink failure_;
  std::unique_ptr<CommittedRows> reader_;
  bool failing_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace quorvane
