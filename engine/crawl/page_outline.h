// What a person sees of a page's links before reading any of them: the entries of its lists
// (an article's link with the date shown beside it), the blocks those entries stand in with
// their headings and "更多" links, the menus, and the link to the list's next page.
#pragma once

#include <string>
#include <vector>

#include "engine/crawl/list_date.h"
#include "engine/page/forwarding.h"
#include "engine/page/page_tree.h"

namespace quorvane {

enum class LinkRole {
  entry,    // the title link of a list entry
  more,     // "更多", "more", ">>": the rest of a block
  tag,      // a short column label inside an entry ("[通知]"), repeated over the list
  heading,  // the title or a tab of a block, above its entries ("通知公告 | 学校新闻")
  menu,     // inside the page's navigation, menus or sidebars
  other,    // any other same-site link
};

struct OutlineLink {
  std::string address;  // absolute, without its fragment
  std::string text;     // the link's text; its title attribute when the text is cut or empty
  LinkRole role = LinkRole::other;
  int block = -1;  // for an entry or a tag: the block it stands in; for a more link or a
                   // heading: the block it leads on from (-1 when none)
  int entry = -1;  // for an entry or a tag: the entry it belongs to
  // Menus: the item link whose sub-list holds this link (-1 for none), and for an item link how
  // many links its sub-list holds.
  int menu_parent = -1;
  int menu_children = 0;
};

struct OutlineEntry {
  size_t link = 0;                      // the entry's title link
  std::string date;                     // "YYYY-MM-DD", or ""
  ListDate date_kind = ListDate::none;  // guessed: only the title holds it
  int block = -1;
};

struct OutlineBlock {
  std::vector<size_t> entries;  // in the order the page shows them
  std::string heading;          // the block's own title ("通知公告"), or ""
  int more_link = -1;           // the link to the rest of the block, or -1
  bool in_menu = false;         // the block stands in navigation, a menu or a sidebar
  size_t dated = 0;             // entries with a date shown or inferred beside them
  std::string newest, oldest;   // of those entries
};

struct PageOutline {
  std::string page_address;        // the address the page was read from
  std::vector<OutlineLink> links;  // same-site links in document order
  std::vector<OutlineEntry> entries;
  std::vector<OutlineBlock> blocks;
  std::string next_page;  // the list's next page, or ""
  // Same-site pages the page shows inside itself (iframes, frames): blocks whose entries stand
  // on those pages.
  std::vector<ShownFrame> frames;
  // The newest full date the entries show, else the context's: the year of a month and day
  // shown alone.
  std::string anchor_date;
};

struct OutlineContext {
  std::string page_address;  // the address the page was read from (after redirects)
  std::vector<std::string> whitelist_domains;
  // "YYYY-MM-DD": the newest date the site has shown so far, else today. A month and day shown
  // alone on a page without full dates take the year that puts them at or before it.
  std::string today;
};

PageOutline outline_page(const PageTree& page, const OutlineContext& context);

// True for a link text that promises the rest of a block: "更多", "more", ">>".
bool is_more_text(std::string_view text);

}  // namespace quorvane
