#include "engine/crawl/page_outline.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include <gumbo.h>

#include "engine/core/ascii_case.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/crawl/entry_date.h"
#include "engine/crawl/entry_dating.h"
#include "engine/crawl/next_page.h"
#include "engine/crawl/site_systems.h"
#include "engine/page/gumbo_nodes.h"
#include "engine/page/page_links.h"
#include "engine/page/reading/headline.h"
#include "engine/page/reading/page_lines.h"
#include "engine/page/reading/publication_date.h"

namespace quorvane {

namespace {

// A link whose text is at least this long can be an article's title; shorter ones are menu
// items, labels and buttons.
constexpr size_t TITLE_LINK_CHARS = 5;
// An entry is a small part of a page: a title, a date, maybe a summary.
constexpr size_t ENTRY_CHARS = 1200;

size_t visible_chars(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    if (!is_space(next_code_point(text, i))) ++count;
  }
  return count;
}

// Addresses that are never a page to read: files, mail, script, the page itself.
bool is_page_address(std::string_view address) {
  const std::string lower = ascii_lower(address.substr(0, address.find_first_of("?#")));
  if (!lower.starts_with("http://") && !lower.starts_with("https://")) return false;
  static constexpr std::array<std::string_view, 22> FILE_ENDINGS = {
      ".pdf",  ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx", ".zip", ".rar", ".7z",  ".jpg",
      ".jpeg", ".png", ".gif",  ".bmp", ".mp4",  ".mp3", ".avi",  ".flv", ".exe", ".apk", ".wps"};
  return std::none_of(FILE_ENDINGS.begin(), FILE_ENDINGS.end(),
                      [&](std::string_view ending) { return lower.ends_with(ending); });
}

std::string without_fragment(std::string address) {
  const size_t hash = address.find('#');
  if (hash != std::string::npos) address.erase(hash);
  return address;
}

// The first picture inside a link, in document order, or nothing.
PageNode first_picture(const PageNode& link) {
  std::vector<PageNode> stack = link.children();
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const PageNode node = stack.back();
    stack.pop_back();
    if (!node.is_element()) continue;
    if (node.tag_name() == "img") return node;
    std::vector<PageNode> children = node.children();
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return {};
}

// What a link that shows only a picture says: "more" for a block head's 更多 button, whose alt
// text or file name says so (more.gif, icon_more.png, gengduo.jpg, gd.png); else nothing.
std::string picture_text(const PageNode& picture) {
  if (!picture) return {};
  // A picture's alt text is not what a person sees, unless it names the button.
  if (is_more_text(clean_text(picture.attribute("alt")))) return "more";
  std::string name = ascii_lower(picture.attribute("src"));
  name = name.substr(0, name.find_first_of("?#"));
  name = name.substr(name.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  const bool gd =
      name.starts_with("gd") && name.find_first_not_of("0123456789_-", 2) == std::string::npos;
  return name.find("more") != std::string::npos || name.find("gengduo") != std::string::npos || gd
             ? "more"
             : "";
}

// The text a link shows; its title attribute when the text is empty or cut short ("…"); for a
// picture alone (`picture`, the first inside it), what the picture says.
std::string display_text(const GumboNode* element, const PageNode& picture) {
  std::string text = clean_text(PageNode(element).text(" "));
  if (text.empty()) {
    // What a picture's area says is its alt text, the words drawn on the picture.
    text = has_tag(element, GUMBO_TAG_AREA) ? clean_text(attribute_of(element, "alt"))
                                            : picture_text(picture);
  }
  const std::string title = clean_text(attribute_of(element, "title"));
  if (title.empty()) return text;
  bool cut = false;
  const std::string stem = link_text_stem(text, cut);
  if (text.empty() ||
      (cut && title.size() > stem.size() && title.find(stem) != std::string::npos)) {
    return title;
  }
  return text;
}

// "[通知]", "【媒体聚焦】": a column's label set in brackets, not an article's title.
bool is_bracketed_label(std::string_view text) {
  const std::u32string chars = to_u32(without_space(text));
  if (chars.size() < 3) return false;
  const char32_t open = chars.front(), close = chars.back();
  return (open == U'[' && close == U']') || (open == U'【' && close == U'】') ||
         (open == U'〔' && close == U'〕') || (open == U'（' && close == U'）') ||
         (open == U'(' && close == U')');
}

// What each element holds: the one title link address inside it (or several), and its text.
struct Holding {
  int address = -1;  // the single title address inside, -1 for none
  bool several = false;
  size_t chars = 0;  // visible characters, counted up to a bound
};

void merge(Holding& into, const Holding& from) {
  if (from.several) into.several = true;
  if (from.address >= 0) {
    if (into.address < 0) {
      into.address = from.address;
    } else if (into.address != from.address) {
      into.several = true;
    }
  }
  into.chars = std::min(into.chars + from.chars, ENTRY_CHARS * 4);
}

struct RawLink {
  const GumboNode* node;
  std::string address;
  std::string text;
  bool in_menu;
  bool title_like;
  int address_id;
  int menu_parent;            // the link of the menu item whose sub-list holds this link, or -1
  bool picture_only = false;  // shows a picture and no text
};

// A menu item drawn as a cell or a box that opens its page when clicked
// (<td onclick="location.href='news.asp'">学校新闻</td>), not a whole panel.
bool is_clicked_item(const GumboNode* element) {
  constexpr size_t ITEM_CHARS = 12;
  if (!(has_tag(element, GUMBO_TAG_TD) || has_tag(element, GUMBO_TAG_LI) ||
        has_tag(element, GUMBO_TAG_DIV) || has_tag(element, GUMBO_TAG_SPAN) ||
        has_tag(element, GUMBO_TAG_BUTTON)) ||
      gumbo_get_attribute(&element->v.element.attributes, "onclick") == nullptr) {
    return false;
  }
  const std::string text = PageNode(element).text_prefix(" ", ITEM_CHARS + 1);
  const size_t chars = visible_chars(text);
  return chars > 0 && chars <= ITEM_CHARS;
}

class Walker {
 public:
  Walker(const PageTree& page, const OutlineContext& context) : context_(context) {
    base_ = context.page_address;
    if (const PageNode base = page.select_first("base"); base && base.has_attribute("href")) {
      base_ = resolve_reference(context.page_address, base.attribute("href"));
    }
    walk(page.document().raw());
  }

  std::vector<RawLink> links;
  std::unordered_map<const GumboNode*, Holding> holdings;
  std::vector<std::string> scripts;

 private:
  struct Frame {
    const GumboNode* node;
    size_t next_child;
    bool in_menu;
    Holding holding;
    int first_link = -1;       // for a list item: the first link inside it
    size_t links_at_push = 0;  // links taken before the element opened
  };

  // A link inside a sub-list of a menu item (li > ... > ul > li > a) belongs under the item's own
  // link, when that link came before the sub-list.
  static int menu_parent_of(const std::vector<Frame>& stack) {
    for (size_t i = stack.size(); i-- > 0;) {
      const GumboNode* node = stack[i].node;
      if (!has_tag(node, GUMBO_TAG_UL) && !has_tag(node, GUMBO_TAG_OL)) continue;
      const size_t sub_list_start = stack[i].links_at_push;
      for (size_t j = i; j-- > 0;) {
        if (!has_tag(stack[j].node, GUMBO_TAG_LI)) continue;
        const int first = stack[j].first_link;
        return first >= 0 && static_cast<size_t>(first) < sub_list_start ? first : -1;
      }
      return -1;
    }
    return -1;
  }

  int address_id(const std::string& address) {
    auto [it, inserted] = ids_.emplace(address, static_cast<int>(ids_.size()));
    return it->second;
  }

  void take_link(const GumboNode* element, bool in_menu, Holding& holding, int menu_parent) {
    std::string address = without_fragment(resolve_reference(base_, attribute_of(element, "href")));
    if (!is_page_address(address) || address == without_fragment(base_)) {
      // href="javascript:;" or "#", or no link at all, with the page to open in the click
      // handler.
      if (std::optional<std::string> clicked =
              click_target(attribute_of(element, "onclick"), base_)) {
        address = without_fragment(std::move(*clicked));
      }
    }
    if (!is_page_address(address)) return;
    if (!in_whitelist(get_domain(address), context_.whitelist_domains)) return;
    const PageNode picture = first_picture(PageNode(element));
    std::string text = display_text(element, picture);
    const bool title_like =
        visible_chars(text) >= TITLE_LINK_CHARS && !is_more_text(text) && !is_bracketed_label(text);
    const int id = address_id(address);
    if (title_like) merge(holding, Holding{id, false, 0});
    const bool picture_only = text.empty() && picture;
    links.push_back({element, std::move(address), std::move(text), in_menu, title_like, id,
                     menu_parent, picture_only});
  }

  void walk(const GumboNode* document) {
    std::vector<Frame> stack{{document, 0, false, {}}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      const GumboVector* kids = child_vector(top.node);
      if (kids == nullptr || top.next_child >= kids->length) {
        const Holding done = top.holding;
        if (is_element_node(top.node)) holdings.emplace(top.node, done);
        stack.pop_back();
        if (!stack.empty()) merge(stack.back().holding, done);
        continue;
      }
      const auto* child = static_cast<const GumboNode*>(kids->data[top.next_child++]);
      if (is_text_node(child)) {
        top.holding.chars =
            std::min(top.holding.chars + visible_chars(child->v.text.text), ENTRY_CHARS * 4);
        continue;
      }
      if (!is_element_node(child)) continue;
      if (has_tag(child, GUMBO_TAG_SCRIPT)) {
        scripts.push_back(PageNode(child).inner_data());
        continue;
      }
      if (hides_text(child)) continue;
      const bool in_menu = top.in_menu || is_chrome_element(PageNode(child));
      Frame frame{child, 0, in_menu, {}, -1, links.size()};
      // The areas of a picture's map are links too: a menu drawn as one picture; and so are
      // the short items of old menus that open their page when clicked.
      const bool area = has_tag(child, GUMBO_TAG_AREA);
      if (((has_tag(child, GUMBO_TAG_A) || area) &&
           gumbo_get_attribute(&child->v.element.attributes, "href") != nullptr) ||
          is_clicked_item(child)) {
        const size_t before = links.size();
        take_link(child, in_menu || area, frame.holding, menu_parent_of(stack));
        if (links.size() > before) {
          for (Frame& open : stack) {
            if (open.first_link < 0 && has_tag(open.node, GUMBO_TAG_LI)) {
              open.first_link = static_cast<int>(before);
            }
          }
        }
      }
      stack.push_back(frame);
    }
  }

  const OutlineContext& context_;
  std::string base_;
  std::unordered_map<std::string, int> ids_;
};

bool is_ancestor(const GumboNode* ancestor, const GumboNode* node) {
  for (const GumboNode* up = node; up != nullptr; up = up->parent) {
    if (up == ancestor) return true;
  }
  return false;
}

// The block's own title: the last short text before its list.
std::string heading_of(const GumboNode* container) {
  const std::string before = PageNode(container).text_before("\x1f", 4);
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= before.size()) {
    const size_t end = before.find('\x1f', start);
    pieces.push_back(
        before.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    const std::string text = clean_text(*piece);
    const size_t chars = visible_chars(text);
    if (chars < 2 || chars > 16 || is_more_text(text) || !date_piece(text).empty()) continue;
    return text;
  }
  return {};
}

// The links above a block's entries, in the box that holds both: its title and its tabs. They
// lead to the block's columns.
void mark_headings(const Walker& walker, PageOutline& out, size_t b, const GumboNode* container) {
  constexpr size_t HEADING_CHARS = 12;
  size_t first_link = SIZE_MAX;
  for (size_t e : out.blocks[b].entries) first_link = std::min(first_link, out.entries[e].link);
  const GumboNode* around = container;
  for (int level = 0; level < 3; ++level) {
    around = around->parent;
    if (around == nullptr || !is_element_node(around) || has_tag(around, GUMBO_TAG_BODY)) return;
    bool found = false;
    for (size_t i = 0; i < first_link && i < walker.links.size(); ++i) {
      OutlineLink& link = out.links[i];
      if (link.role != LinkRole::other) continue;
      const size_t chars = visible_chars(link.text);
      if (chars < 2 || chars > HEADING_CHARS) continue;
      if (!is_ancestor(around, walker.links[i].node)) continue;
      link.role = LinkRole::heading;
      link.block = static_cast<int>(b);
      found = true;
    }
    if (found || out.blocks[b].more_link >= 0) return;
  }
}

}  // namespace

bool is_more_text(std::string_view text) {
  const std::string compact = ascii_lower(without_space(text));
  if (compact.empty()) return false;
  static constexpr std::array<std::string_view, 4> WORDS = {"更多", "more", "查看全部", "全部>"};
  for (std::string_view word : WORDS) {
    if (compact.find(word) != std::string::npos && visible_chars(compact) <= 10) return true;
  }
  static constexpr std::array<std::string_view, 6> SIGNS = {">>", "»", "+", "＋", "》》", ">>>"};
  return std::find(SIGNS.begin(), SIGNS.end(), compact) != SIGNS.end();
}

namespace {

// The date beside an entry's title: read from the title link outwards, so that an entry that
// spreads over a box with other, unlinked lines takes the date nearest its title. A date that
// only the title's own words hold counts when nothing nearer shows one.
EntryDateReading nearest_entry_date(const GumboNode* link, const GumboNode* entry) {
  for (const GumboNode* node = link; node != nullptr && node != entry; node = node->parent) {
    EntryDateReading reading = read_entry_date(PageNode(node));
    if ((!reading.date.empty() && !reading.in_title) || reading.month_day) return reading;
  }
  return read_entry_date(PageNode(entry));
}

// A block's head often shows its 更多 as a picture without words (a button or an arrow cut from
// the design): the nearest picture link before the block's first entry, in the block's frame a
// few levels up, with no other list between them. -1 when there is none.
int picture_button(const Walker& walker, PageOutline& out, size_t block, const GumboNode* list) {
  const OutlineBlock& owner = out.blocks[block];
  const size_t first = out.entries[owner.entries.front()].link;
  std::unordered_set<std::string> listed;
  for (size_t e : owner.entries) listed.insert(out.links[out.entries[e].link].address);
  const GumboNode* around = list;
  for (int level = 0; level < 3 && around != nullptr; ++level) {
    around = around->parent;
    if (around == nullptr || !is_element_node(around) || has_tag(around, GUMBO_TAG_BODY)) break;
    // A block's head holds a few links at most (its heading, its tabs, its button).
    constexpr size_t HEAD_LINKS = 8;
    for (size_t i = first; i-- > 0 && first - i <= HEAD_LINKS;) {
      const OutlineLink& link = out.links[i];
      if (link.role == LinkRole::entry || link.role == LinkRole::tag) break;  // another list
      if (!is_ancestor(around, walker.links[i].node)) break;
      // A picture that leads to an article is the block's featured entry, not its button.
      if (!walker.links[i].picture_only || link.role != LinkRole::other || link.block >= 0 ||
          listed.contains(link.address) || known_address(link.address) == KnownAddress::article) {
        continue;
      }
      out.links[i].role = LinkRole::more;
      out.links[i].block = static_cast<int>(block);
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

PageOutline outline_page(const PageTree& page, const OutlineContext& context) {
  Walker walker(page, context);
  PageOutline out;
  out.page_address = without_fragment(context.page_address);
  std::unordered_map<const GumboNode*, int> entry_of_element;
  std::unordered_map<const GumboNode*, int> block_of_container;
  std::vector<const GumboNode*> entry_elements;
  std::vector<const GumboNode*> block_containers;
  std::vector<EntryDateReading> readings;

  out.links.reserve(walker.links.size());
  for (const RawLink& raw : walker.links) {
    out.links.push_back({raw.address, raw.text, raw.in_menu ? LinkRole::menu : LinkRole::other});
    out.links.back().menu_parent = raw.menu_parent;
    if (raw.menu_parent >= 0) ++out.links[static_cast<size_t>(raw.menu_parent)].menu_children;
  }

  for (size_t i = 0; i < walker.links.size(); ++i) {
    const RawLink& raw = walker.links[i];
    if (!raw.title_like) continue;
    // The entry: the largest element around the link that holds no other title link and stays
    // small.
    const GumboNode* entry = raw.node;
    for (const GumboNode* up = raw.node->parent; up != nullptr && is_element_node(up);
         up = up->parent) {
      if (has_tag(up, GUMBO_TAG_BODY) || has_tag(up, GUMBO_TAG_HTML)) break;
      const auto found = walker.holdings.find(up);
      if (found == walker.holdings.end() || found->second.several ||
          found->second.chars > ENTRY_CHARS) {
        break;
      }
      entry = up;
    }
    auto [known, inserted] = entry_of_element.emplace(entry, static_cast<int>(out.entries.size()));
    if (!inserted) {
      // The same article linked twice in one entry (picture and title): keep the longer text.
      OutlineEntry& same = out.entries[static_cast<size_t>(known->second)];
      if (visible_chars(raw.text) > visible_chars(out.links[same.link].text)) same.link = i;
      out.links[i].entry = known->second;
      out.links[i].role = LinkRole::entry;
      continue;
    }
    const GumboNode* container = entry->parent;
    auto [block, new_block] =
        block_of_container.emplace(container, static_cast<int>(out.blocks.size()));
    if (new_block) {
      out.blocks.push_back({});
      out.blocks.back().in_menu = raw.in_menu;
      block_containers.push_back(container);
    }
    OutlineEntry item;
    item.link = i;
    item.block = block->second;
    out.blocks[static_cast<size_t>(block->second)].entries.push_back(out.entries.size());
    out.links[i].role = LinkRole::entry;
    out.links[i].entry = static_cast<int>(out.entries.size());
    out.links[i].block = block->second;
    out.entries.push_back(item);
    entry_elements.push_back(entry);
    EntryDateReading reading = nearest_entry_date(raw.node, entry);
    if ((reading.date.empty() || reading.in_title) && !reading.month_day) {
      if (EntryDateReading on_line = read_date_on_line(PageNode(entry));
          !on_line.date.empty() || on_line.month_day) {
        reading = std::move(on_line);
      }
    }
    readings.push_back(std::move(reading));
  }

  // The year of a month and day shown alone: the page's newest full date, else the site's.
  std::vector<std::string> address_dates(out.entries.size());
  for (size_t e = 0; e < out.entries.size(); ++e) {
    address_dates[e] = date_in_address(out.links[out.entries[e].link].address);
  }
  out.anchor_date = context.today;
  std::string newest;
  for (size_t e = 0; e < readings.size(); ++e) {
    const EntryDateReading& r = readings[e];
    if (!r.date.empty() && !r.in_title && r.date > newest) newest = r.date;
    if (r.date.empty() && address_dates[e] > newest) newest = address_dates[e];
  }
  if (!newest.empty() && (context.today.empty() || newest < context.today)) {
    out.anchor_date = newest;
  }
  for (size_t e = 0; e < out.entries.size(); ++e) {
    OutlineEntry& entry = out.entries[e];
    const EntryDateReading& r = readings[e];
    if (!r.date.empty()) {
      entry.date = r.date;
      entry.date_kind = r.in_title ? ListDate::guessed : ListDate::shown;
    } else if (r.month_day) {
      entry.date = date_in_year_of(*r.month_day, out.anchor_date);
      if (!entry.date.empty()) entry.date_kind = ListDate::inferred;
    }
    // Many systems write the publication day into an article's address: it gives the year of a
    // month and day shown alone.
    const bool same_day_in_address = entry.date_kind == ListDate::inferred &&
                                     address_dates[e].size() == 10 &&
                                     address_dates[e].substr(5) == entry.date.substr(5);
    if ((entry.date_kind == ListDate::none || entry.date_kind == ListDate::guessed ||
         same_day_in_address) &&
        !address_dates[e].empty()) {
      entry.date = address_dates[e];
      entry.date_kind = ListDate::address;
    }
  }

  // A single link standing alone is no list: an entry needs company in its block, or a date
  // shown beside it (a column's block that shows its one recent entry).
  for (OutlineBlock& block : out.blocks) {
    if (block.entries.size() >= 2) continue;
    for (size_t e : block.entries) {
      const EntryDateReading& shown = readings[e];
      if ((!shown.date.empty() && !shown.in_title) || shown.month_day) continue;
      out.links[out.entries[e].link].role = LinkRole::other;
    }
  }

  // Links inside an entry that lead elsewhere are its column labels.
  for (size_t i = 0; i < walker.links.size(); ++i) {
    OutlineLink& link = out.links[i];
    if (link.role == LinkRole::entry) continue;
    if (is_more_text(link.text)) {
      link.role = LinkRole::more;
      continue;
    }
    for (const GumboNode* up = walker.links[i].node->parent; up != nullptr; up = up->parent) {
      const auto found = entry_of_element.find(up);
      if (found == entry_of_element.end()) continue;
      const OutlineEntry& owner = out.entries[static_cast<size_t>(found->second)];
      if (out.links[owner.link].role != LinkRole::entry) break;
      link.role = LinkRole::tag;
      link.entry = found->second;
      link.block = owner.block;
      break;
    }
  }

  // A column label tells something only when the list labels its entries so; a lone short link
  // inside one entry is just a link.
  std::vector<size_t> labelled(out.blocks.size(), 0);
  std::unordered_map<int, bool> counted;
  for (const OutlineLink& link : out.links) {
    if (link.role == LinkRole::tag && !counted[link.entry]) {
      counted[link.entry] = true;
      ++labelled[static_cast<size_t>(link.block)];
    }
  }
  for (size_t i = 0; i < out.links.size(); ++i) {
    OutlineLink& link = out.links[i];
    if (link.role != LinkRole::tag) continue;
    const OutlineBlock& owner = out.blocks[static_cast<size_t>(link.block)];
    if (!owner.in_menu && labelled[static_cast<size_t>(link.block)] >= 2 &&
        visible_chars(link.text) <= 10) {
      continue;
    }
    link.role = walker.links[i].in_menu ? LinkRole::menu : LinkRole::other;
    link.block = -1;
    link.entry = -1;
  }

  for (size_t b = 0; b < out.blocks.size(); ++b) {
    OutlineBlock& block = out.blocks[b];
    for (size_t e : block.entries) {
      const OutlineEntry& entry = out.entries[e];
      if (!proves_age(entry.date_kind)) continue;
      ++block.dated;
      if (block.newest.empty() || entry.date > block.newest) block.newest = entry.date;
      if (block.oldest.empty() || entry.date < block.oldest) block.oldest = entry.date;
    }
    if (block.entries.size() < 2) continue;
    block.heading = heading_of(block_containers[b]);
    // The block's "更多": the nearest one around the list, a few levels up at most.
    const GumboNode* around = block_containers[b];
    for (int level = 0; level < 3 && around != nullptr && block.more_link < 0; ++level) {
      around = around->parent;
      if (around == nullptr || !is_element_node(around) || has_tag(around, GUMBO_TAG_BODY)) break;
      for (size_t i = 0; i < walker.links.size(); ++i) {
        OutlineLink& link = out.links[i];
        if (link.role != LinkRole::more || link.block >= 0) continue;
        if (!is_ancestor(around, walker.links[i].node)) continue;
        link.block = static_cast<int>(b);
        block.more_link = static_cast<int>(i);
        break;
      }
    }
    if (block.more_link < 0 && !block.in_menu) {
      block.more_link = picture_button(walker, out, b, block_containers[b]);
    }
    if (!block.in_menu) mark_headings(walker, out, b, block_containers[b]);
  }

  out.next_page = next_page_of(out.links, walker.scripts, context.page_address);
  for (ShownFrame& frame : shown_frames(page, context.page_address)) {
    frame.address = without_fragment(frame.address);
    if (is_page_address(frame.address) &&
        in_whitelist(get_domain(frame.address), context.whitelist_domains)) {
      out.frames.push_back(std::move(frame));
    }
  }
  return out;
}

}  // namespace quorvane
