#include "engine/crawl/page_leads.h"

#include <algorithm>
#include <array>
#include <map>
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

PageLeads leads_of(const PageOutline& outline, const LeadContext& context) {
  PageLeads out;
  const auto older = [&](const std::string& date) { return date < context.first_recent_day; };

  std::unordered_map<std::string, int> times_linked;
  for (const OutlineLink& link : outline.links) ++times_linked[link.address];

  std::vector<BlockAges> ages(outline.blocks.size());
  std::vector<std::vector<std::string>> first_entries(outline.blocks.size());
  // Blocks with full dates: their age is read, not guessed.
  std::vector<bool> shown_dates(outline.blocks.size(), false);
  std::unordered_map<std::string, BlockAges> label_ages;
  std::unordered_set<std::string> undated_non_articles;
  const std::vector<bool> lists_articles = undated_article_lists(outline);
  for (size_t e = 0; e < outline.entries.size(); ++e) {
    const OutlineEntry& entry = outline.entries[e];
    const OutlineLink& link = outline.links[entry.link];
    if (link.role != LinkRole::entry) continue;
    const size_t block = static_cast<size_t>(entry.block);
    if (proves_age(entry.date_kind)) ages[block].add(older(entry.date));
    if (entry.date_kind == ListDate::shown || entry.date_kind == ListDate::address) {
      shown_dates[block] = true;
    }
    Candidate candidate{link.address,
                        link.text,
                        entry.date,
                        entry.date_kind,
                        context.page_address + "#" + std::to_string(block),
                        0};
    const auto& members = outline.blocks[block].entries;
    candidate.position =
        static_cast<size_t>(std::find(members.begin(), members.end(), e) - members.begin());
    if (!proves_age(entry.date_kind) && !looks_like_article(link.address, context.article_forms) &&
        !lists_articles[block]) {
      undated_non_articles.insert(link.address);
      continue;
    }
    if (proves_age(entry.date_kind) && !older(entry.date)) ++out.recent_entries;
    if (first_entries[block].size() < PROBES) first_entries[block].push_back(candidate.address);
    out.candidates.push_back(std::move(candidate));
  }
  // Column labels inside entries: how old the entries they label are.
  std::unordered_map<std::string, std::vector<std::string>> labelled_first;
  for (const OutlineLink& link : outline.links) {
    if (link.role != LinkRole::tag || link.entry < 0) continue;
    const OutlineEntry& entry = outline.entries[static_cast<size_t>(link.entry)];
    if (entry.date_kind == ListDate::shown || entry.date_kind == ListDate::address) {
      label_ages[link.address].add(older(entry.date));
    }
    // Only the labels of articles say which columns they come from.
    const std::string& labelled = outline.links[entry.link].address;
    if (undated_non_articles.contains(labelled)) continue;
    std::vector<std::string>& first = labelled_first[link.address];
    if (first.size() < PROBES) first.push_back(labelled);
  }

  // The page's own list: its largest block outside the menus.
  int main_block = -1;
  for (size_t b = 0; b < outline.blocks.size(); ++b) {
    const OutlineBlock& block = outline.blocks[b];
    if (block.in_menu || block.entries.size() < 2) continue;
    if (main_block < 0 ||
        block.entries.size() > outline.blocks[static_cast<size_t>(main_block)].entries.size()) {
      main_block = static_cast<int>(b);
    }
  }
  if (main_block >= 0) {
    const BlockAges& a = ages[static_cast<size_t>(main_block)];
    out.lists_recent = a.recent >= 2 && !a.last_old;
    const bool dated = outline.blocks[static_cast<size_t>(main_block)].dated >= 2;
    out.list_complete = dated && (a.last_old || outline.next_page.empty());
  }
  if (!outline.next_page.empty() && out.lists_recent) {
    out.columns.push_back(
        {outline.next_page,
         "下一页",
         NEXT_PAGE + static_cast<int>(ages[static_cast<size_t>(main_block)].recent),
         0,
         true,
         true,
         "",
         {},
         LeadBasis::dates,
         false,
         context.page_address});
  }

  for (const OutlineLink& link : outline.links) {
    if (link.address == context.page_address || is_service_address(link.address)) continue;
    // "全文", "详情": the way on to an entry's article, not a column.
    if (is_read_on_text(link.text) || is_pager_text(link.text) ||
        looks_like_article(link.address, context.article_forms)) {
      continue;
    }
    // About, contact, map and login pages never list articles, wherever they are linked.
    if (link.role != LinkRole::more && read_column_name(link.text).promise == ColumnPromise::none) {
      continue;
    }
    int value = 0;
    bool from_dates = false;
    std::vector<std::string> probes;
    LeadBasis basis = LeadBasis::other;
    switch (link.role) {
      case LinkRole::more: {
        const ColumnName name = read_column_name(link.text);
        if (link.block < 0) {
          // A "更多" that belongs to no list on the page: only its words say anything.
          value = OTHER_COLUMN + NAME_WEIGHT * name.weight;
          break;
        }
        const OutlineBlock& block = outline.blocks[static_cast<size_t>(link.block)];
        const BlockAges& a = ages[static_cast<size_t>(link.block)];
        probes = first_entries[static_cast<size_t>(link.block)];
        // A block that ends with an entry older than the cut-off shows all the column's recent
        // entries. A month and day alone prove that too: placed in the latest year the page
        // allows, they can only look newer than they are.
        if (a.seen() && (shown_dates[static_cast<size_t>(link.block)] || a.last_old)) {
          value = a.last_old ? 0 : RECENT_BLOCK + static_cast<int>(a.recent);
          from_dates = true;
          probes.clear();
        } else {
          const ColumnName heading = read_column_name(block.heading);
          value = UNDATED_BLOCK + NAME_WEIGHT * std::max(heading.weight, name.weight);
        }
        break;
      }
      case LinkRole::heading: {
        // A block's title or tab: a column beside the block's own, or the block's column.
        const BlockAges& a = ages[static_cast<size_t>(link.block)];
        const ColumnName name = read_column_name(link.text);
        if (name.promise == ColumnPromise::none) continue;
        if (a.seen() && shown_dates[static_cast<size_t>(link.block)] && !a.last_old) {
          value = RECENT_HEADING + static_cast<int>(a.recent);
        } else {
          value = NAMED_COLUMN - DEEPER + NAME_WEIGHT * name.weight;
        }
        break;
      }
      case LinkRole::tag: {
        const auto found = label_ages.find(link.address);
        if (found == label_ages.end()) {
          // Labels over links that are no articles are a list of links like any other.
          if (!labelled_first.contains(link.address)) continue;
          value = UNDATED_BLOCK;
          probes = labelled_first[link.address];
        } else {
          value =
              found->second.last_old ? 0 : RECENT_LABEL + static_cast<int>(found->second.recent);
          from_dates = true;
        }
        break;
      }
      case LinkRole::entry:
        if (!undated_non_articles.contains(link.address)) continue;
        [[fallthrough]];
      case LinkRole::menu:
      case LinkRole::other: {
        const size_t chars = cp_length(link.text);
        if (chars < 2 || chars > COLUMN_NAME_CHARS) continue;
        if (looks_like_article(link.address, context.article_forms)) continue;
        const ColumnName name = read_column_name(link.text);
        if (name.promise == ColumnPromise::none) continue;
        if (name.promise == ColumnPromise::articles) {
          value = NAMED_COLUMN + NAME_WEIGHT * name.weight;
          basis = LeadBasis::name;
        } else if (name.promise == ColumnPromise::unit) {
          value = UNIT_COLUMN + std::min(9, 3 * (times_linked[link.address] - 1));
          basis = LeadBasis::unit;
        } else {
          const KnownAddress known = known_address(link.address);
          value = OTHER_COLUMN + std::min(9, 3 * (times_linked[link.address] - 1)) +
                  (known == KnownAddress::list ? 5 : 0);
        }
        // A menu item over a sub-menu: its page often lists its sub-columns' entries together.
        if (link.menu_children > 0 && basis != LeadBasis::name) {
          value += PARENT_BONUS * std::min(link.menu_children, 5);
          basis = LeadBasis::parent;
        }
        if (!context.entry_page) value -= DEEPER;
        break;
      }
    }
    // A page that dates prove empty is offered too, so that no name can bring it back.
    if (value > 0 || from_dates) {
      if (from_dates) basis = LeadBasis::dates;
      const bool from_block = link.role == LinkRole::more;
      out.columns.push_back({link.address, link.text, value, 0, false, from_dates, "",
                             std::move(probes), basis, from_block, context.page_address});
    }
  }
  return out;
}

}  // namespace quorvane
