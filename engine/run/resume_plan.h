// What an earlier, unfinished run of the same entries already did, so that a resumed run
// settles no entry and crawls no source a second time.
#pragma once

#include <cstddef>
#include <map>
#include <set>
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
  // The entries this process takes when several share the run (none: all of them); the others
  // are another process's, and this run neither settles nor crawls them.
  std::set<std::size_t> only;

  bool takes(std::size_t index) const { return only.empty() || only.contains(index); }

  // The progress of entry `index` (from 1), or nothing when it was not begun.
  const EntryProgress* entry(std::size_t index) const {
    return index >= 1 && index <= entries.size() ? &entries[index - 1] : nullptr;
  }
  bool empty() const { return entries.empty(); }
};

}  // namespace quorvane
