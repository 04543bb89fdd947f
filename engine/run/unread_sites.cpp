/*
 * Folds a run's notices into two maps, display names by entry and read/failed flags by source key,
 * then answers which schools gave no page. update only ever raises flags, so the order of a
 * source's notices does not matter; schools combines them per entry when asked.
 */
#include "engine/run/unread_sites.h"

namespace quorvane {

void UnreadSites::update(const RunNotice& notice) {
  std::visit(
      [this](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, EntryStarted>) {
          names_[n.index] = n.display_name;
        } else if constexpr (std::is_same_v<T, SourceLocked>) {
          sources_[n.key];
        } else if constexpr (std::is_same_v<T, SourceResumed>) {
          sources_[n.key].read = true;  // finished by an earlier run: its pages were read then
        } else if constexpr (std::is_same_v<T, PageScanned> || std::is_same_v<T, ArticleRead>) {
          sources_[n.key].read = true;
        } else if constexpr (std::is_same_v<T, PageFailed> || std::is_same_v<T, PageSkipped>) {
          sources_[n.key].failed = true;
        }
      },
      notice);
}

std::set<std::string> UnreadSites::schools() const {
  std::map<std::size_t, bool> all_failed;  // by entry
  for (const auto& [key, reads] : sources_) {
    if (key.source == 0) continue;  // an entry without a source: nothing was crawled
    const bool unread = reads.failed && !reads.read;
    // try_emplace keeps the first source's verdict and later ones are ANDed in: one unread source
    // and one read source give true && false, so the school is left out.
    const auto [slot, first] = all_failed.try_emplace(key.entry, unread);
    if (!first) slot->second = slot->second && unread;
  }
  std::set<std::string> schools;
  for (const auto& [entry, unread] : all_failed) {
    const auto name = names_.find(entry);
    // An entry that never announced its name is skipped.
    if (unread && name != names_.end()) schools.insert(name->second);
  }
  return schools;
}

}  // namespace quorvane
