/*
 * Polls the journal for sources a run has finished and passes their rows, each compared with its
 * school's previous run, to a callback. A background thread looks once per interval until the
 * watch is closed; finish() stops it and looks once more on the caller's thread, while the
 * destructor just stops it. The reader has no lock of its own, so the thread must be joined before
 * finish() looks.
 */
#include "session/committed_rows_watch.h"

namespace quorvane {

CommittedRows::CommittedRows(const JournalAddress& journal, long long run)
    : journal_(journal), history_(journal_), run_(run) {}

std::vector<RowMade> CommittedRows::read_new() {
  std::vector<RowMade> rows;
  for (const SourceKey source : journal_.finished_sources(run_)) {
    if (read_.contains(source)) continue;
    const std::vector<ArticleRecord> records = journal_.source_records(run_, source);
    for (std::size_t ordinal = 0; ordinal < records.size(); ++ordinal) {
      rows.push_back({records[ordinal], source, ordinal, history_.compare(run_, records[ordinal])});
    }
    // Marked once its rows are gathered, so later calls skip this source.
    read_.insert(source);
  }
  return rows;
}

CommittedRowsWatch::CommittedRowsWatch(JournalAddress journal, long long run,
                                       std::chrono::milliseconds interval, RowsSink rows,
                                       FailureSink failure)
    : journal_(std::move(journal)),
      run_(run),
      interval_(interval),
      rows_(std::move(rows)),
      failure_(std::move(failure)) {
  // Started in the body, when the members the thread uses are already initialized.
  thread_ = std::thread([this] { watch(); });
}

CommittedRowsWatch::~CommittedRowsWatch() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CommittedRowsWatch::finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  look();
}

void CommittedRowsWatch::watch() {
  std::unique_lock lock(mutex_);
  // A timeout gives false and leads to a look; a set closing_ gives true and ends the loop.
  while (!changed_.wait_for(lock, interval_, [this] { return closing_; })) {
    // Released during the look, so that closing can set its flag while the journal is being read.
    lock.unlock();
    look();
    lock.lock();
  }
}

void CommittedRowsWatch::look() {
  try {
    // Opened on first use, and again after a failure: a server back up is read again.
    if (!reader_) reader_ = std::make_unique<CommittedRows>(journal_, run_);
    std::vector<RowMade> rows = reader_->read_new();
    failing_ = false;
    if (!rows.empty()) rows_(std::move(rows));
  } catch (const std::exception& failure) {
    // The next reader starts with no source marked as read, so its first look gathers the finished
    // sources again.
    reader_.reset();
    // A run of failures is reported once; a successful read clears the flag.
    if (!failing_) failure_(failure.what());
    failing_ = true;
  }
}

}  // namespace quorvane
