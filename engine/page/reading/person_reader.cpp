#include "engine/page/reading/person_reader.h"

#include <algorithm>

#include "engine/core/text_helpers.h"
#include "engine/page/reading/headline.h"
#include "engine/page/reading/meta_line.h"
#include "engine/page/reading/page_lines.h"
#include "engine/page/reading/publication_date.h"
#include "engine/page/reading/view_count.h"

namespace quorvane {

namespace {

// Enough body text to tell an article from a page of links; counting stops here.
constexpr size_t BODY_COUNT_LIMIT = 2000;

size_t body_below(const std::vector<PageLine>& lines, size_t headline) {
  size_t chars = 0;
  const size_t from = headline < lines.size() ? headline + 1 : 0;
  for (size_t i = from; i < lines.size() && chars < BODY_COUNT_LIMIT; ++i) {
    const PageLine& line = lines[i];
    if (line.in_chrome || line.hidden || line.meta || line.mostly_link()) continue;
    chars += line.chars - line.link_chars;
  }
  return chars;
}

// The date stands on the article's own date line: right around the headline, with no link
// between them. A column's heading over a featured entry (a linked title, its date, its
// summary) has the entry's link in between; the entry's title is itself a link.
bool date_line_under(const std::vector<PageLine>& lines, size_t headline, const DateFinding& date) {
  if (!date.beside_headline || headline >= lines.size() || date.line >= lines.size()) return false;
  // A date on a line that is mostly a link is an entry's, beside the entry's title.
  if (lines[headline].mostly_link() || lines[date.line].mostly_link()) return false;
  for (size_t i = std::min(headline, date.line) + 1; i < std::max(headline, date.line); ++i) {
    if (lines[i].mostly_link()) return false;
  }
  return true;
}

}  // namespace

PersonReading read_like_a_person(const PageTree& page, const ArticleHint& hint) {
  std::vector<PageLine> lines = page_lines(page, hint.address);
  mark_meta_lines(lines);
  // The title element is small: read it directly rather than through the page's text index.
  const std::string document_title = clean_text(page.title_element().text(" "));

  PersonReading reading;
  const HeadlineFinding headline = find_headline(lines, document_title, clean_text(hint.link_text));
  reading.title = {clean_text(headline.text), headline.evidence};

  DateFinding date = find_publication_date(lines, headline.line, "");
  reading.date_on_page = !date.date.empty();
  reading.headline_on_page = headline.line != SIZE_MAX;
  reading.date_beside_headline = date_line_under(lines, headline.line, date);
  reading.body_chars = body_below(lines, headline.line);
  if (date.date.empty() && !extract_date(hint.guessed_date).empty()) {
    date = {extract_date(hint.guessed_date), "date beside the link", SIZE_MAX};
  }
  if (date.date.empty()) {
    if (std::string from_address = date_in_address(hint.address); !from_address.empty()) {
      date = {from_address, "article address", SIZE_MAX};
    }
  }
  reading.date = {date.date, date.evidence};

  const CountFinding count = find_view_count(lines, headline.line, date.line);
  reading.views = {count.value, count.evidence};
  reading.view_text = clean_text(count.piece);
  return reading;
}

}  // namespace quorvane
