// What an earlier, unfinished run of the same entries already did, so that a resumed run
// settles no entry and crawls no source a second time.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/core/records.h"

namespace quorvane {

struct EntryProgress {
  // The entry's sources are known (an empty list: the entry has none); no search is made again.
  bool settled = false;
  std::vector<SourceDefinition> sources;
  // The records of each finished source, in their order, by source number (0: the entry's
  // placeholder, for an entry without a source).
  std::map<std::size_t, std::vector<ArticleRecord>> finished;
};

struct ResumePlan {
  // By entry index - 1; an entry past the end was not begun.
  std::vector<EntryProgress> entries;

  // The progress of entry `index` (from 1), or nothing when it was not begun.
  const EntryProgress* entry(std::size_t index) const {
    return index >= 1 && index <= entries.size() ? &entries[index - 1] : nullptr;
  }
  bool empty() const { return entries.empty(); }
};

}  // namespace quorvane
