// The article's headline as a person finds it: the heading that the document title repeats,
// that stands just above the meta line or the body text, that the section page's link named,
// together with its second line (a subtitle) when it has one; never the site's or the column's
// name, a navigation entry, or the heading of a sidebar or a list of links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page/reading/page_lines.h"

namespace quorvane {

struct HeadlineFinding {
  std::string text;        // cleaned; "" when nothing fits
  std::string evidence;    // which evidence decided
  size_t line = SIZE_MAX;  // the page line it was read from, SIZE_MAX for the title or link
};

// `document_title` is the cleaned text of the page's <title>; `link_text` the cleaned text of
// the link that led to the page ("" when unknown; it may end cut with "…" or "...").
HeadlineFinding find_headline(const std::vector<PageLine>& lines, std::string_view document_title,
                              std::string_view link_text);

// The parts of a document title between its separators ("-", "_", "|", "»", "--" ...), outside
// brackets so that "一周菜单（9.23-9.29）" stays whole. Each part trimmed; empty parts dropped.
std::vector<std::string> title_parts(std::string_view document_title);

// The link text without a trailing "…" or "..." cut mark; `cut` tells whether it had one.
std::string link_text_stem(std::string_view link_text, bool& cut);

}  // namespace quorvane
