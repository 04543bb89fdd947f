/*
 * Folds a run's notices, one at a time, into the numbers a progress display shows. Crawl counts go
 * to the in-flight source with the notice's key; when a source ends, its key goes into over_ and
 * its item leaves the list, so late crawl notices find nothing to change. Finished entries are
 * worked out by comparing over_ with settled_, again after each change to either during a run.
 */
#include "engine/run/run_progress.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace quorvane {

SourceInFlight* ProgressTracker::source(SourceKey key) {
  for (SourceInFlight& item : progress_.sources) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

void ProgressTracker::count_entries_done() {
  std::size_t done = 0;
  for (const auto& [entry, sources] : settled_) {
    // Keys sort by entry, then by source, so these two bounds enclose one entry's finished keys.
    // With (1,1), (1,2) and (2,1) over, entry 1 gives a distance of 2.
    const auto first = over_.lower_bound(SourceKey{entry, 0});
    const auto end = over_.lower_bound(SourceKey{entry + 1, 0});
    // An entry settled with 0 sources still needs one key, that of its placeholder, so it is not
    // done merely by being settled.
    done +=
        static_cast<std::size_t>(std::distance(first, end)) >= std::max<std::size_t>(1, sources);
  }
  progress_.entries_done = done;
}

void ProgressTracker::source_over(SourceKey key) {
  // A source can end twice, by its live progress and by its SourceFinished; the set keeps one key,
  // so the recount below stays right.
  over_.insert(key);
  std::erase_if(progress_.sources, [&](const SourceInFlight& s) { return s.key == key; });
  count_entries_done();
}

void ProgressTracker::entry_begun(std::size_t index, std::size_t count, const std::string& name) {
  // In a parallel run an entry's opening notice may come after a later entry's progress; the
  // latest entry stays shown.
  if (index < progress_.entry_index) return;
  progress_.entry_index = index;
  progress_.entry_count = count;
  progress_.entry_name = name;
}

void ProgressTracker::source_moved(const SourceProgress& live) {
  entry_begun(live.entry_index, live.entry_count, live.display_name);
  if (live.finished) {
    source_over(live.key);
    return;
  }
  if (over_.contains(live.key)) return;
  SourceInFlight* s = source(live.key);
  if (s == nullptr) {
    progress_.sources.push_back({live.key, live.source.type, live.source.name});
    // Taken after push_back, which may move the items and leave older pointers dangling.
    s = &progress_.sources.back();
  }
  // Live figures are running totals, so they replace the counts; the single notices in update()
  // add to them.
  s->pages = static_cast<std::size_t>(live.pages);
  s->articles = static_cast<std::size_t>(live.articles);
  s->skipped_old = static_cast<std::size_t>(live.skipped_old);
  s->site_pages = static_cast<std::size_t>(live.site_pages);
}

void ProgressTracker::update(const RunNotice& notice, Clock::time_point now) {
  RunProgress& p = progress_;
  if (const auto* run = std::get_if<RunStarted>(&notice)) {
    p = RunProgress{};
    over_.clear();
    settled_.clear();
    p.started = true;
    p.entry_count = run->entry_count;
    p.started_at = now;
  } else if (const auto* entry = std::get_if<EntryStarted>(&notice)) {
    entry_begun(entry->index, entry->count, entry->display_name);
  } else if (const auto* settled = std::get_if<EntrySettled>(&notice)) {
    settled_[settled->index] = settled->sources.size();
    // Sources may be over before their entry's settling is heard, so the entry can become done
    // right here.
    count_entries_done();
  } else if (const auto* live = std::get_if<SourceProgress>(&notice)) {
    source_moved(*live);
  } else if (const auto* locked = std::get_if<SourceLocked>(&notice)) {
    // Live progress may have listed or ended this source already; adding it again would show it
    // twice or bring it back.
    if (!over_.contains(locked->key) && source(locked->key) == nullptr) {
      p.sources.push_back({locked->key, locked->source.type, locked->source.name});
    }
  } else if (const auto* scanned = std::get_if<PageScanned>(&notice)) {
    if (SourceInFlight* s = source(scanned->key)) ++s->pages;
  } else if (const auto* read = std::get_if<ArticleRead>(&notice)) {
    if (SourceInFlight* s = source(read->key)) ++s->articles;
  } else if (const auto* article_failed = std::get_if<ArticleFailed>(&notice)) {
    if (SourceInFlight* s = source(article_failed->key)) ++s->articles;
  } else if (const auto* skipped = std::get_if<EntriesSkipped>(&notice)) {
    if (SourceInFlight* s = source(skipped->key)) s->skipped_old += skipped->count;
  } else if (const auto* left_out = std::get_if<NotAnArticle>(&notice)) {
    if (SourceInFlight* s = source(left_out->key)) ++s->site_pages;
  } else if (const auto* finished = std::get_if<SourceFinished>(&notice)) {
    source_over(finished->key);
  } else if (const auto* resumed = std::get_if<SourceResumed>(&notice)) {
    // A resumed source brings its records inside the notice, so its rows are added in one step.
    p.rows += resumed->records.size();
    source_over(resumed->key);
  } else if (const auto* row = std::get_if<RowMade>(&notice)) {
    ++p.rows;
    if (row->key.source == 0) source_over(row->key);  // an entry's placeholder: it has no source
  } else if (std::holds_alternative<RunStopped>(notice)) {
    p.sources.clear();
  } else if (const auto* done = std::get_if<RunFinished>(&notice)) {
    p.sources.clear();
    // Only a completed run has every entry over; a stopped one keeps its count.
    if (!done->stopped) p.entries_done = p.entry_count;
  } else if (std::holds_alternative<RunFailed>(notice)) {
    p.sources.clear();
  }
}

std::string elapsed_text(std::chrono::steady_clock::duration elapsed) {
  const long long total = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  // A negative span shows as 00:00.
  const long long seconds = total < 0 ? 0 : total;
  char text[32];
  // 3599 seconds give 59:59, while 3725 give 1:02:05: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60
  // is 5.
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace quorvane
