// The rows a shared run has committed so far, as a window taking part reads them: the finished
// sources only, for a source still being crawled may be crawled again by another process.
#include "journal/journal.h"
#include "journal/record_rows.h"

namespace quorvane {

std::vector<SourceKey> Journal::finished_sources(long long run) {
  JournalStatement query = database().prepare(
      "SELECT entry_index, source_index FROM run_sources WHERE run_id = ? AND finished = 1 "
      "ORDER BY entry_index, source_index");
  query.bind(1, run);
  std::vector<SourceKey> out;
  while (query.step()) {
    out.push_back(
        {static_cast<std::size_t>(query.number(0)), static_cast<std::size_t>(query.number(1))});
  }
  return out;
}

std::vector<ArticleRecord> Journal::source_records(long long run, SourceKey source) {
  JournalStatement query = database().prepare(
      std::string("SELECT ")
          .append(record_column_list())
          .append(" FROM records WHERE run_id = ? AND entry_index = ? AND source_index = ? "
                  "ORDER BY ordinal"));
  query.bind(1, run)
      .bind(2, static_cast<long long>(source.entry))
      .bind(3, static_cast<long long>(source.source));
  std::vector<ArticleRecord> out;
  while (query.step()) out.push_back(record_in_row(query));
  return out;
}

}  // namespace quorvane
