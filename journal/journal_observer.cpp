#include "journal/journal_observer.h"

namespace quorvane {

JournalObserver::JournalObserver(Journal& journal, long long run, RunObserver& next)
    : journal_(journal), run_(run), next_(next) {}

void JournalObserver::notify(const RunNotice& notice) {
  if (const auto* row = std::get_if<RowMade>(&notice)) {
    // An entry's placeholder (source 0) is the entry's one record.
    const auto announced = announced_.find(row->key);
    const bool last = row->key.source == 0 ||
                      (announced != announced_.end() && row->ordinal + 1 >= announced->second);
    journal_.add_record(run_, row->key, row->ordinal, row->record, last);
    if (last && announced != announced_.end()) announced_.erase(announced);
  } else if (const auto* finished = std::get_if<SourceFinished>(&notice)) {
    announced_[finished->key] = finished->record_count;
  } else if (const auto* settled = std::get_if<EntrySettled>(&notice)) {
    journal_.settle_entry(run_, settled->index, settled->sources);
  } else if (const auto* started = std::get_if<RunStarted>(&notice)) {
    journal_.set_started_at(run_, started->started_at);
  }
  next_.notify(notice);
}

}  // namespace quorvane
