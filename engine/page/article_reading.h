// Reading one opened article page: its title, publication date and view count, with what the
// crawler knew of the article before opening it. The crawler and the inspect command share it.
#pragma once

#include <string>

#include "engine/page/page_links.h"
#include "engine/page/page_tree.h"

namespace quorvane {

struct ArticleReading {
  std::string title;       // the page's title, or the link's text when the page gives none
  std::string date;        // "YYYY-MM-DD" from the page, or the date guessed from the link
  std::string view_count;  // digits exactly as written, or ""
  std::string view_text;   // the text the count was read from, or ""
  // No count was read, yet a view word stands in the start of the page's text.
  bool view_words_present = false;
};

// `candidate` is the article as the section page showed it (address, link text, guessed date).
ArticleReading read_article(const PageTree& page, const ArticleCandidate& candidate);

}  // namespace quorvane
