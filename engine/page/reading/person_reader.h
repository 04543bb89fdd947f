// Reads an article page as a person reads it: the headline, the publication date and the view
// count, each with the evidence that decided it. It works with or without what the crawler
// knew before opening the page (the link's text and address).
#pragma once

#include <string>

#include "engine/page/page_tree.h"

namespace quorvane {

struct ArticleHint {         // what the crawler knows before it opens the page
  std::string address;       // the article's absolute address; "" when unknown (a file)
  std::string link_text;     // the link's text on the section page (may be cut with "…" or
                             // "..."); "" when unknown
  std::string guessed_date;  // "YYYY-MM-DD" guessed from the link's context; "" when none
};

struct ReadValue {
  std::string value;
  std::string evidence;  // which evidence decided, e.g. "publication label"
};

struct PersonReading {
  ReadValue title;                // the headline, clean_text'ed
  ReadValue date;                 // "YYYY-MM-DD" or ""
  ReadValue views;                // digits exactly as written, or "" (precision first)
  std::string view_text;          // the cleaned text piece the count was read from, "" when none
  bool date_on_page = false;      // the date was read from the page, not from the link or address
  bool headline_on_page = false;  // the headline stands on the page (not only in <title>)
  bool date_beside_headline = false;  // the date line stands with the headline, as an article's
  // Visible characters of the text below the headline outside the page's frame, links and
  // the meta line: the article's body (counted up to a bound).
  size_t body_chars = 0;
};

PersonReading read_like_a_person(const PageTree& page, const ArticleHint& hint);

}  // namespace quorvane
