// What a page is, from what it shows: a list (a column of entries, usually dated), an article
// (a headline, its publication date and a body of text, or a notice of one line or only an
// attachment), or a site page (menus, about, leaders, contacts, mailbox, maps, portals, logins,
// downloads, search).
#pragma once

#include <string>

#include "engine/crawl/page_outline.h"
#include "engine/page/article_reading.h"
#include "engine/page/page_tree.h"

namespace quorvane {

enum class PageRole { list, article, site };

struct RoleFinding {
  PageRole role = PageRole::site;
  std::string evidence;  // for people checking a decision; never parsed
};

// `link_title` is the text of the list entry that led to the page ("" when none): a page whose
// dated headline is the entry's title is that article, whatever lists stand beside it.
RoleFinding role_of_page(const PageTree& page, const ArticleReading& reading,
                         const PageOutline& outline, std::string_view link_title = {});

// Entries of the page's lists outside its menus and sidebars, and how many show a date.
struct ListShape {
  size_t entries = 0;
  size_t dated = 0;
};
ListShape list_shape(const PageOutline& outline);

}  // namespace quorvane
