/*
 * Fills an ArticleReading from an opened page in one of two ways. The fixed rules search the page
 * separately for title, date and views, and fall back on the link's guesses for the first two. The
 * person reader takes those guesses as input, and its result is moved across field by field.
 * Whichever way ran, a missing view count leads to one more look for view words near the start of
 * the page's text.
 */
#include "engine/page/article_reading.h"

#include "engine/core/unicode_text.h"
#include "engine/page/extraction.h"
#include "engine/page/reading/person_reader.h"

namespace quorvane {

namespace {

// The view words only count within the start of a page's text.
constexpr size_t VIEW_WORD_WINDOW = 12000;

bool view_words_in_start(const PageTree& page) {
  // At least as many characters as the window, without joining the whole page text.
  return contains_view_keyword(
      cp_prefix(page.text_of(page.document(), " ", VIEW_WORD_WINDOW), VIEW_WORD_WINDOW));
}

ArticleReading read_by_exact_rules(const PageTree& page, const ArticleCandidate& candidate) {
  ArticleReading reading;
  // A short title from the page is not replaced by the link text: the page is judged as is.
  reading.title = pick_title(page);
  reading.title_evidence = "title rule";
  if (reading.title.empty()) {
    reading.title = candidate.guessed_title;
    reading.title_evidence = "link text";
  }
  reading.date = find_meta_date(page);
  reading.date_evidence = "date rule";
  // The evidence names the guess even when the guess is empty too, so it tells which step came
  // last, not that a date was found.
  if (reading.date.empty()) {
    reading.date = candidate.guessed_date;
    reading.date_evidence = "date guessed from the link";
  }
  // The link offers no guess for views, so an empty count stands and its evidence still says "view
  // rule".
  ViewResult view = extract_view_from_soup(page);
  reading.view_count = std::move(view.value);
  reading.view_text = std::move(view.matched_text);
  reading.views_evidence = "view rule";
  return reading;
}

ArticleReading read_as_person(const PageTree& page, const ArticleCandidate& candidate) {
  PersonReading person = read_like_a_person(
      page, {candidate.address, candidate.guessed_title, candidate.guessed_date});
  ArticleReading reading;
  reading.title = std::move(person.title.value);
  reading.title_evidence = std::move(person.title.evidence);
  reading.date = std::move(person.date.value);
  reading.date_evidence = std::move(person.date.evidence);
  reading.view_count = std::move(person.views.value);
  // Tests reading.view_count because person.views.value has just been moved from. The fixed
  // sentence serves when the reader gave neither a count nor a reason.
  reading.views_evidence = reading.view_count.empty() && person.views.evidence.empty()
                               ? "no view label with a number in the article's meta line"
                               : std::move(person.views.evidence);
  reading.view_text = std::move(person.view_text);
  reading.date_on_page = person.date_on_page;
  reading.headline_on_page = person.headline_on_page;
  reading.date_beside_headline = person.date_beside_headline;
  reading.body_chars = person.body_chars;
  return reading;
}

}  // namespace

ArticleReading read_article(const PageTree& page, const ArticleCandidate& candidate,
                            ReadingRules rules) {
  ArticleReading reading = rules == ReadingRules::exact ? read_by_exact_rules(page, candidate)
                                                        : read_as_person(page, candidate);
  if (reading.view_count.empty()) reading.view_words_present = view_words_in_start(page);
  return reading;
}

}  // namespace quorvane
