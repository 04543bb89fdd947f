// Reading one opened article page: its title, publication date and view count, with what the
// crawler knew of the article before opening it. The crawler, the inspect command and the
// fidelity report share it.
#pragma once

#include <string>

#include "engine/page/page_links.h"
#include "engine/page/page_tree.h"

namespace quorvane {

// How a page is read: as a person reads it (the default), or by the fixed page rules.
enum class ReadingRules { person, exact };

struct ArticleReading {
  std::string title;       // the headline; the link's text when the page gives none
  std::string date;        // "YYYY-MM-DD", or ""
  std::string view_count;  // digits exactly as written, or ""
  std::string view_text;   // the text the count was read from, or ""
  // No count was read, yet a view word stands in the start of the page's text.
  bool view_words_present = false;
  // What tells an article from other pages (read as a person reads; the fixed rules leave
  // them at their defaults).
  bool date_on_page = false;
  bool headline_on_page = false;
  bool date_beside_headline = false;  // an article's own date line under its headline
  size_t body_chars = 0;
  // Which evidence decided each value (for people checking a reading; never parsed).
  std::string title_evidence;
  std::string date_evidence;
  std::string views_evidence;
};

// `candidate` is the article as the section page showed it (address, link text, guessed date);
// any of its texts may be empty.
ArticleReading read_article(const PageTree& page, const ArticleCandidate& candidate,
                            ReadingRules rules = ReadingRules::person);

}  // namespace quorvane
