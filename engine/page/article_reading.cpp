#include "engine/page/article_reading.h"

#include "engine/core/unicode_text.h"
#include "engine/page/extraction.h"

namespace quorvane {

namespace {

// The view words only count within the start of a page's text.
constexpr size_t VIEW_WORD_WINDOW = 12000;

}  // namespace

ArticleReading read_article(const PageTree& page, const ArticleCandidate& candidate) {
  ArticleReading reading;
  // A short title from the page is not replaced by the link text: the page is judged as is.
  reading.title = pick_title(page);
  if (reading.title.empty()) reading.title = candidate.guessed_title;
  reading.date = find_meta_date(page);
  if (reading.date.empty()) reading.date = candidate.guessed_date;
  ViewResult view = extract_view_from_soup(page);
  reading.view_count = std::move(view.value);
  reading.view_text = std::move(view.matched_text);
  if (reading.view_count.empty()) {
    // At least as many characters as the window, without joining the whole page text.
    reading.view_words_present = contains_view_keyword(
        cp_prefix(page.text_of(page.document(), " ", VIEW_WORD_WINDOW), VIEW_WORD_WINDOW));
  }
  return reading;
}

}  // namespace quorvane
