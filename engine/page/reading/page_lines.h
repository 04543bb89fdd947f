// The page as a person sees it: a list of visual lines in reading order, each with what the
// surrounding markup says about it (a heading, part of the navigation or a sidebar, a link).
// The three readings (headline, date, count) all work on these lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page/page_tree.h"

namespace quorvane {

struct PageLine {
  std::string text;           // the line's text pieces joined with " ", cleaned
  std::string plain_text;     // the same without the pieces inside links
  size_t chars = 0;           // code points of text without whitespace
  size_t link_chars = 0;      // of those, the ones inside `a` elements
  PageNode block;             // the innermost block element the line belongs to
  int heading_level = 0;      // 1..6 inside h1..h6, else 0
  bool title_marked = false;  // a near ancestor's class or id names a title ("title", "tit")
  bool emphasised = false;    // all of its text inside b/strong
  bool styled = false;        // all of its text set bold or large by a style or a font element
  PageNode title_block;       // the outermost title-named element it sits in, when title_marked
  bool sub_named = false;     // a near ancestor's class or id names a subtitle ("subtitle")
  bool home_link = false;     // mostly inside a link to a site's front page ("/", "index.html")
  bool in_chrome = false;     // inside navigation, a header bar, a footer or a sidebar list
  bool hidden = false;        // inside an element styled display:none or marked hidden
  bool count_named = false;   // a near ancestor's class or id names a view count ("viewCount")
  bool meta = false;          // reads like the article's meta line (see mark_meta_lines)
  std::string self_text;      // the part of the line inside links to the page itself, cleaned

  bool mostly_link() const { return link_chars * 2 > chars; }
};

// The lines of the whole page in document order; empty lines are dropped. `own_address`, when
// known, tells the links to the page itself.
std::vector<PageLine> page_lines(const PageTree& page, std::string_view own_address = {});

// True for an element that, by its tag, class or id, is part of the site's frame around the
// article: navigation, a header bar, a footer, a sidebar, a list of other articles.
bool is_chrome_element(const PageNode& element);

// Whitespace removed: the form in which two texts are compared.
std::string without_space(std::string_view text);

}  // namespace quorvane
