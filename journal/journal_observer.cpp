/*
 * A row either goes to the journal at once or waits in held_ until its source's announced count is
 * reached; pass_row then adds the history comparison and forwards it. SourceFinished must come
 * before its rows, or they are written singly. Any other kind of notice first flushes the waiting
 * rows as unfinished, which keeps the journal and next_ in notice order.
 */
#include "journal/journal_observer.h"

namespace quorvane {

JournalObserver::JournalObserver(Journal& journal, long long run, RunObserver& next)
    : journal_(journal), run_(run), history_(journal), next_(next) {}

void JournalObserver::pass_row(RowMade row) {
  row.comparison = history_.compare(run_, row.record);
  next_.notify(row);
}

void JournalObserver::write_held_rows(bool finished) {
  if (held_.empty()) return;
  const SourceKey key = held_.front().key;
  if (finished) {
    journal_.add_finished_source(run_, key, held_);
  } else {
    // Rows of a source that did not announce its end (a stop cut its crawl short).
    for (const RowMade& row : held_) journal_.add_record(run_, key, row.ordinal, row.record, false);
  }
  announced_.erase(key);
  std::vector<RowMade> rows;
  // Emptying held_ before forwarding means that if next_ throws, rows already in the journal are
  // not written a second time.
  rows.swap(held_);
  for (RowMade& row : rows) pass_row(std::move(row));
}

void JournalObserver::notify(const RunNotice& notice) {
  if (const auto* row = std::get_if<RowMade>(&notice)) {
    if (!held_.empty() && held_.front().key != row->key) write_held_rows(false);
    const auto announced = announced_.find(row->key);
    if (row->key.source == 0 || announced == announced_.end()) {
      // An entry's placeholder is the entry's one record; a row of a source that announced no
      // end is written alone.
      journal_.add_record(run_, row->key, row->ordinal, row->record, row->key.source == 0);
      pass_row(*row);
      return;
    }
    held_.push_back(*row);
    // Ordinals count from 0: with 3 records announced, ordinal 2 completes the source.
    if (row->ordinal + 1 >= announced->second) write_held_rows(true);
    return;
  }
  write_held_rows(false);
  if (const auto* finished = std::get_if<SourceFinished>(&notice)) {
    announced_[finished->key] = finished->record_count;
  } else if (const auto* settled = std::get_if<EntrySettled>(&notice)) {
    journal_.settle_entry(run_, settled->index, settled->sources);
  } else if (const auto* started = std::get_if<RunStarted>(&notice)) {
    journal_.set_started_at(run_, started->started_at);
  } else if (const auto* resumed = std::get_if<SourceResumed>(&notice)) {
    // The notice is const, so a copy takes one comparison per record, in record order; returning
    // early keeps the original from being forwarded as well.
    SourceResumed compared = *resumed;
    compared.comparisons.clear();
    for (const ArticleRecord& record : compared.records) {
      compared.comparisons.push_back(history_.compare(run_, record));
    }
    next_.notify(compared);
    return;
  }
  next_.notify(notice);
}

}  // namespace quorvane
