/*
 * Counts crawl steps from the notices passing through and reports the running totals after each
 * step, while the notices themselves go on unchanged to the inner observer.
 */
#include "engine/run/notice_relays.h"

namespace quorvane {

void ProgressTap::notify(const RunNotice& notice) {
  inner_.notify(notice);
  if (std::holds_alternative<PageScanned>(notice) || std::holds_alternative<PageFailed>(notice)) {
    ++progress_.pages;
  } else if (std::holds_alternative<ArticleRead>(notice) ||
             std::holds_alternative<ArticleFailed>(notice)) {
    ++progress_.articles;
  } else if (const auto* skipped = std::get_if<EntriesSkipped>(&notice)) {
    progress_.skipped_old += static_cast<long long>(skipped->count);
  } else if (std::holds_alternative<NotAnArticle>(notice)) {
    ++progress_.site_pages;
  } else if (std::holds_alternative<SourceFinished>(notice)) {
    progress_.finished = true;
  } else if (!std::holds_alternative<SourceLocked>(notice)) {
    return;  // page skips and rows are no steps of the crawl
  }
  // SourceLocked gets here with no total changed, so a source is announced with its starting
  // figures.
  live_.notify(progress_);
}

}  // namespace quorvane
