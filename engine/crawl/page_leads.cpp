#include "engine/crawl/page_leads.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/crawl/address_form.h"
#include "engine/crawl/column_names.h"
#include "engine/crawl/site_systems.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

// What a column page promises, in points: a list's next page while its entries are recent
// beats a block's "更多" whose shown entries are all recent, which beats a column label whose
// entries are recent, a column named for news, and any other column of the menus.
constexpr int NEXT_PAGE = 200;
constexpr int RECENT_BLOCK = 100;
constexpr int RECENT_LABEL = 80;
constexpr int RECENT_HEADING = 75;
constexpr int PARENT_BONUS = 3;
constexpr int UNDATED_BLOCK = 55;
constexpr int NAMED_COLUMN = 50;
constexpr int NAME_WEIGHT = 5;
constexpr int UNIT_COLUMN = 40;
constexpr int PORTAL = 62;
constexpr int OTHER_COLUMN = 20;
// A column linked from a column page rather than from the home page lies a level deeper.
constexpr int DEEPER = 10;
// Longest link text that can name a column.
constexpr size_t COLUMN_NAME_CHARS = 20;
// Top entries of a block opened to learn whether its column is still written in (the first
// may be an old one pinned above the rest).
constexpr size_t PROBES = 2;

// The dated entries of a block, in the order shown. Lists show their newest entries first (old
// ones may be pinned above them), so the last one tells whether the list goes on with recent
// entries beyond what it shows.
// The pager of a list: its other pages are read only as the list's next page.
bool is_pager_text(std::string_view text) {
  static constexpr std::array<std::string_view, 10> WORDS = {
      "上一页", "下一页", "上页", "下页", "首页", "尾页", "末页", "前页", "后页", "跳转"};
  const std::string compact = without_space(text);
  if (compact.empty()) return false;
  if (std::all_of(compact.begin(), compact.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return cp_length(compact) <= 6 &&
         std::any_of(WORDS.begin(), WORDS.end(),
                     [&](std::string_view w) { return compact.find(w) != std::string::npos; });
}

bool is_read_on_text(std::string_view text) {
  static constexpr std::array<std::string_view, 6> WORDS = {"全文",     "详情", "详细",
                                                            "阅读原文", "查看", "点击进入"};
  return cp_length(text) <= 8 && std::any_of(WORDS.begin(), WORDS.end(), [&](std::string_view w) {
           return text.find(w) != std::string_view::npos;
         });
}

struct BlockAges {
  size_t recent = 0;
  bool last_old = false;
  void add(bool older) {
    if (!older) ++recent;
    last_old = older;
  }
  bool seen() const { return recent > 0 || last_old; }
};

// Blocks that list articles without showing dates: outside the menus, several entries with
// titles of some length whose addresses are all written alike. Their entries are opened from
// the top until they turn out older than the cut-off.
std::vector<bool> undated_article_lists(const PageOutline& outline) {
  constexpr size_t MIN_ENTRIES = 4;
  constexpr size_t MIN_TITLE_CHARS = 8;
  std::vector<bool> out(outline.blocks.size(), false);
  for (size_t b = 0; b < outline.blocks.size(); ++b) {
    const OutlineBlock& block = outline.blocks[b];
    if (block.in_menu || block.dated > 0 || block.entries.size() < MIN_ENTRIES) continue;
    std::string form;
    bool alike = true;
    size_t title_chars = 0;
    for (size_t e : block.entries) {
      const OutlineLink& link = outline.links[outline.entries[e].link];
      const std::string this_form = address_form(link.address);
      if (form.empty()) form = this_form;
      alike = alike && this_form == form;
      title_chars += cp_length(link.text);
    }
    // A form with a number in it: articles are numbered; columns of a menu are named.
    out[b] = alike && form.find('#') != std::string::npos &&
             title_chars >= MIN_TITLE_CHARS * block.entries.size();
  }
  return out;
}

}  // namespace

bool is_service_address(const std::string& address) {
  static constexpr std::array<std::string_view, 14> WORDS = {
      "login", "logout",   "auth",      "passport", "register", "search",   "sso/",
      "/cas/", "feedback", "guestbook", "mailbox",  "rss",      "download", "vote"};
  const std::string lower = ascii_lower(address.substr(address.find("//") + 2));
  return std::any_of(WORDS.begin(), WORDS.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

bool looks_like_article(const std::string& address,
                        const std::unordered_set<std::string>* article_forms) {
  if (known_address(address) == KnownAddress::article) return true;
  return article_forms != nullptr && article_forms->contains(address_form(address));
}

std::vector<std::string> dated_entry_forms(const PageOutline& outline) {
  std::map<std::string, size_t> counts;
  for (const OutlineEntry& entry : outline.entries) {
    if (outline.links[entry.link].role != LinkRole::entry || !proves_age(entry.date_kind)) continue;
    ++counts[address_form(outline.links[entry.link].address)];
  }
  std::vector<std::string> out;
  for (const auto& [form, count] : counts) {
    if (count >= 2) out.push_back(form);
  }
  return out;
}

namespace {

// What a page's entries tell about its blocks, labels and links, gathered in one pass.
struct PageEvidence {
  std::vector<BlockAges> ages;                            // by block
  std::vector<bool> firm_dates;                           // by block: dates shown or in addresses
  std::vector<std::vector<std::string>> top_entries;      // by block: its top candidates
  std::unordered_map<std::string, BlockAges> label_ages;  // by labelled column
  std::unordered_map<std::string, std::vector<std::string>> labelled_top;
  std::unordered_set<std::string> undated_non_articles;  // entries that are no candidates
  std::unordered_map<std::string, int> times_linked;
};

bool firm(ListDate kind) {
  return kind == ListDate::shown || kind == ListDate::address;
}

// The page's candidates, and the evidence its entries give.
PageEvidence gather(const PageOutline& outline, const LeadContext& context, PageLeads& out) {
  const auto older = [&](const std::string& date) { return date < context.first_recent_day; };
  PageEvidence ev;
  ev.ages.resize(outline.blocks.size());
  ev.firm_dates.resize(outline.blocks.size(), false);
  ev.top_entries.resize(outline.blocks.size());
  for (const OutlineLink& link : outline.links) ++ev.times_linked[link.address];
  const std::vector<bool> lists_articles = undated_article_lists(outline);
  for (size_t e = 0; e < outline.entries.size(); ++e) {
    const OutlineEntry& entry = outline.entries[e];
    const OutlineLink& link = outline.links[entry.link];
    if (link.role != LinkRole::entry) continue;
    const size_t block = static_cast<size_t>(entry.block);
    if (proves_age(entry.date_kind)) ev.ages[block].add(older(entry.date));
    if (firm(entry.date_kind)) ev.firm_dates[block] = true;
    if (!proves_age(entry.date_kind) && !looks_like_article(link.address, context.article_forms) &&
        !lists_articles[block]) {
      ev.undated_non_articles.insert(link.address);
      continue;
    }
    const auto& members = outline.blocks[block].entries;
    const size_t position =
        static_cast<size_t>(std::find(members.begin(), members.end(), e) - members.begin());
    if (proves_age(entry.date_kind) && !older(entry.date)) ++out.recent_entries;
    if (ev.top_entries[block].size() < PROBES) ev.top_entries[block].push_back(link.address);
    out.candidates.push_back({link.address, link.text, entry.date, entry.date_kind,
                              context.page_address + "#" + std::to_string(block), position});
  }
  // Column labels inside entries: how old the entries they label are.
  for (const OutlineLink& link : outline.links) {
    if (link.role != LinkRole::tag || link.entry < 0) continue;
    const OutlineEntry& entry = outline.entries[static_cast<size_t>(link.entry)];
    if (firm(entry.date_kind)) ev.label_ages[link.address].add(older(entry.date));
    // Only the labels of articles say which columns they come from.
    const std::string& labelled = outline.links[entry.link].address;
    if (ev.undated_non_articles.contains(labelled)) continue;
    std::vector<std::string>& top = ev.labelled_top[link.address];
    if (top.size() < PROBES) top.push_back(labelled);
  }
  return ev;
}

// The page's own list: its largest block outside the menus, or -1.
int main_block_of(const PageOutline& outline) {
  int main_block = -1;
  for (size_t b = 0; b < outline.blocks.size(); ++b) {
    const OutlineBlock& block = outline.blocks[b];
    if (block.in_menu || block.entries.size() < 2) continue;
    if (main_block < 0 ||
        block.entries.size() > outline.blocks[static_cast<size_t>(main_block)].entries.size()) {
      main_block = static_cast<int>(b);
    }
  }
  return main_block;
}

// A menu item under an item about the school (学校概况 > 校园文化, 发展规划): the section holds
// pages about the school, whatever each is called, unless its own name promises articles.
bool under_about_section(const OutlineLink& link, const PageOutline& outline) {
  for (int parent = link.menu_parent; parent >= 0;
       parent = outline.links[static_cast<size_t>(parent)].menu_parent) {
    if (read_column_name(outline.links[static_cast<size_t>(parent)].text).promise ==
        ColumnPromise::none) {
      return true;
    }
  }
  return false;
}

// What a link promises as a column page, or nothing when it is none.
std::optional<ColumnLead> column_lead(const OutlineLink& link, const PageOutline& outline,
                                      PageEvidence& ev, const LeadContext& context) {
  if (link.address == context.page_address || is_service_address(link.address)) return {};
  // "全文", "详情": the way on to an entry's article, not a column.
  if (is_read_on_text(link.text) || is_pager_text(link.text) ||
      looks_like_article(link.address, context.article_forms)) {
    return {};
  }
  const ColumnName name = read_column_name(link.text);
  // About, contact, map and login pages never list articles, wherever they are linked.
  if (link.role != LinkRole::more && name.promise == ColumnPromise::none) return {};
  if (name.promise == ColumnPromise::unknown && under_about_section(link, outline)) return {};
  ColumnLead lead;
  lead.address = link.address;
  lead.name = link.text;
  lead.origin = context.page_address;
  lead.from_block = link.role == LinkRole::more;
  switch (link.role) {
    case LinkRole::more: {
      if (link.block < 0) {
        // A "更多" that belongs to no list on the page: only its words say anything.
        lead.value = OTHER_COLUMN + NAME_WEIGHT * name.weight;
        break;
      }
      const size_t block = static_cast<size_t>(link.block);
      const BlockAges& a = ev.ages[block];
      // A block that ends with an entry older than the cut-off shows all the column's recent
      // entries. A month and day alone prove that too: placed in the latest year the page
      // allows, they can only look newer than they are.
      if (a.seen() && (ev.firm_dates[block] || a.last_old)) {
        lead.value = a.last_old ? 0 : RECENT_BLOCK + static_cast<int>(a.recent);
        lead.from_dates = true;
      } else {
        const ColumnName heading = read_column_name(outline.blocks[block].heading);
        lead.value = UNDATED_BLOCK + NAME_WEIGHT * std::max(heading.weight, name.weight);
        lead.probes = ev.top_entries[block];
      }
      break;
    }
    case LinkRole::heading: {
      // A block's title or tab: a column beside the block's own, or the block's column.
      const size_t block = static_cast<size_t>(link.block);
      const BlockAges& a = ev.ages[block];
      if (a.seen() && ev.firm_dates[block] && !a.last_old) {
        lead.value = RECENT_HEADING + static_cast<int>(a.recent);
      } else if (context.entry_page && is_portal_beside(link.address, context.page_address)) {
        lead.value = std::max(NAMED_COLUMN - DEEPER + NAME_WEIGHT * name.weight, PORTAL);
        lead.basis = LeadBasis::portal;
      } else {
        lead.value = NAMED_COLUMN - DEEPER + NAME_WEIGHT * name.weight;
      }
      break;
    }
    case LinkRole::tag: {
      const auto found = ev.label_ages.find(link.address);
      if (found != ev.label_ages.end()) {
        lead.value =
            found->second.last_old ? 0 : RECENT_LABEL + static_cast<int>(found->second.recent);
        lead.from_dates = true;
        break;
      }
      // Labels over links that are no articles are a list of links like any other.
      if (!ev.labelled_top.contains(link.address)) return {};
      lead.value = UNDATED_BLOCK;
      lead.probes = ev.labelled_top[link.address];
      break;
    }
    case LinkRole::entry:
      if (!ev.undated_non_articles.contains(link.address)) return {};
      [[fallthrough]];
    case LinkRole::menu:
    case LinkRole::other: {
      const size_t chars = cp_length(link.text);
      if (chars < 2 || chars > COLUMN_NAME_CHARS) return {};
      const int prominence = std::min(9, 3 * (ev.times_linked[link.address] - 1));
      if (name.promise == ColumnPromise::articles) {
        lead.value = NAMED_COLUMN + NAME_WEIGHT * name.weight;
        lead.basis = LeadBasis::name;
      } else if (name.promise == ColumnPromise::unit) {
        lead.value = UNIT_COLUMN + prominence;
        lead.basis = LeadBasis::unit;
      } else {
        lead.value =
            OTHER_COLUMN + prominence + (known_address(link.address) == KnownAddress::list ? 5 : 0);
      }
      // A department's or a topic's own home page lists its news as the site's home page does.
      // A person reads them in the order the menu shows them.
      if (context.entry_page && is_portal_beside(link.address, context.page_address)) {
        lead.value = std::max(lead.value, PORTAL);
        lead.basis = LeadBasis::portal;
        break;
      }
      // A menu item over a sub-menu: its page often lists its sub-columns' entries together.
      if (link.menu_children > 0 && lead.basis != LeadBasis::name) {
        lead.value += PARENT_BONUS * std::min(link.menu_children, 5);
        lead.basis = LeadBasis::parent;
      }
      if (!context.entry_page) lead.value -= DEEPER;
      break;
    }
  }
  if (lead.from_dates) lead.basis = LeadBasis::dates;
  // A page that dates prove empty is offered too, so that no name can bring it back.
  if (lead.value <= 0 && !lead.from_dates) return {};
  return lead;
}

// Picture news: a link in an article's form that shows only a picture, as home pages feature
// their newest news. Undated, opened from the top after the dated entries.
void add_picture_news(const PageOutline& outline, const LeadContext& context, PageLeads& out) {
  std::unordered_set<std::string> listed;
  for (const Candidate& candidate : out.candidates) listed.insert(candidate.address);
  size_t position = 0;
  for (const OutlineLink& link : outline.links) {
    if (link.role != LinkRole::other && link.role != LinkRole::menu) continue;
    if (!without_space(link.text).empty()) continue;
    if (!looks_like_article(link.address, context.article_forms)) continue;
    if (!listed.insert(link.address).second) continue;
    out.candidates.push_back(
        {link.address, "", "", ListDate::none, context.page_address + "#pictures", position++});
  }
}

}  // namespace

PageLeads leads_of(const PageOutline& outline, const LeadContext& context) {
  PageLeads out;
  PageEvidence ev = gather(outline, context, out);
  if (context.entry_page) add_picture_news(outline, context, out);
  if (const int main_block = main_block_of(outline); main_block >= 0) {
    const size_t block = static_cast<size_t>(main_block);
    const BlockAges& a = ev.ages[block];
    out.lists_recent = a.recent >= 2 && !a.last_old;
    out.list_complete =
        outline.blocks[block].dated >= 2 && (a.last_old || outline.next_page.empty());
    if (!outline.next_page.empty() && out.lists_recent) {
      ColumnLead next;
      next.address = outline.next_page;
      next.name = "下一页";
      next.value = NEXT_PAGE + static_cast<int>(a.recent);
      next.next_page = true;
      next.from_dates = true;
      next.basis = LeadBasis::dates;
      next.origin = context.page_address;
      out.columns.push_back(std::move(next));
    }
  }
  // A frame shows a block of the page from another page: like a block's 更多 whose entries
  // are not seen yet. Logins, searches and forms in frames are no columns.
  for (const ShownFrame& frame : outline.frames) {
    if (is_service_address(frame.address)) continue;
    ColumnLead lead;
    lead.address = frame.address;
    lead.name = frame.name;
    lead.value = UNDATED_BLOCK;
    lead.origin = context.page_address;
    out.columns.push_back(std::move(lead));
  }
  // A menu item's sub-menu: the columns whose lists its own page gathers.
  std::unordered_map<int, std::vector<std::string>> sub_columns;
  for (const OutlineLink& link : outline.links) {
    if (link.menu_parent >= 0) sub_columns[link.menu_parent].push_back(link.address);
  }
  for (size_t i = 0; i < outline.links.size(); ++i) {
    if (std::optional<ColumnLead> lead = column_lead(outline.links[i], outline, ev, context)) {
      if (const auto subs = sub_columns.find(static_cast<int>(i)); subs != sub_columns.end()) {
        lead->sub_columns = subs->second;
      }
      out.columns.push_back(std::move(*lead));
    }
  }
  return out;
}

}  // namespace quorvane
