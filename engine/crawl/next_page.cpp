/*
 * Picks the address of a list's following page from its links, or from its inline scripts when the
 * links give none. next_page_of normalises link texts with compact and returns at once on a next
 * word; otherwise it gathers page numbers and the first arrow and decides after the loop.
 * from_paging_script is the last resort.
 */
#include "engine/crawl/next_page.h"

#include <array>
#include <map>

#include "engine/core/ascii_case.h"
#include "engine/core/icu_regex.h"
#include "engine/crawl/site_systems.h"
#include "engine/page/page_links.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

std::string compact(std::string_view text) {
  std::string out = ascii_lower(without_space(text));
  // Arrows after the word: "下一页>>", "next »".
  for (bool cut = true; cut;) {
    cut = false;
    for (std::string_view arrow : {">", "»", "›", "＞", "→"}) {
      // The size test keeps the last arrow of a text made of arrows: ">>" shrinks to ">", which
      // is_arrow then recognises, while "下一页>>" loses both.
      if (out.size() > arrow.size() && out.ends_with(arrow)) {
        out.erase(out.size() - arrow.size());
        cut = true;
      }
    }
  }
  return out;
}

bool says_next(const std::string& text) {
  static constexpr std::array<std::string_view, 8> WORDS = {
      "下一页", "下页", "下一頁", "后一页", "后页", "next", "nextpage", "下一页面"};
  for (std::string_view word : WORDS) {
    if (text == word) return true;
  }
  return false;
}

bool is_arrow(std::string_view text) {
  for (std::string_view arrow : {">", "»", "›", "＞", "→"}) {
    if (text == arrow) return true;
  }
  return false;
}

// A page number link: digits only, a small number.
int page_number(const std::string& text) {
  // 0 stands for "not a page number", and the caller drops it. Four characters at most keep the
  // value under 10000.
  if (text.empty() || text.size() > 4) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string from_paging_script(const std::vector<std::string>& scripts,
                               const std::string& page_address) {
  static const Regex call(
      R"(createPageHTML\(\s*(\d+)\s*,\s*(\d+)\s*,\s*["']([\w-]+)["']\s*,\s*["'](\w+)["'])");
  for (const std::string& script : scripts) {
    if (script.find("createPageHTML") == std::string::npos) continue;
    const auto found = call.find_first(script);
    if (!found) continue;
    const long count = std::stol(found->groups[0]);
    const long current = std::stol(found->groups[1]);
    // The script counts pages from 0: with count 5, current 0 and the name "index", the next page
    // is index_1, while current 4 is the last page.
    if (current + 1 >= count) return {};
    return resolve_reference(page_address, found->groups[2] + "_" + std::to_string(current + 1) +
                                               "." + found->groups[3]);
  }
  return {};
}

}  // namespace

std::string next_page_of(const std::vector<OutlineLink>& links,
                         const std::vector<std::string>& scripts, const std::string& page_address) {
  const std::string here = page_address.substr(0, page_address.find('#'));
  std::map<int, std::string> numbered;
  std::string arrow;
  for (const OutlineLink& link : links) {
    // A link to this page is left out so that its own number stays missing from numbered, which
    // the search for the current page relies on.
    if (link.address == here) continue;
    const std::string text = compact(link.text);
    if (says_next(text)) return link.address;
    if (is_arrow(text) && arrow.empty()) arrow = link.address;
    // Numbers that lead to articles are a slide show's or a calendar's, not pages of the list.
    if (const int n = page_number(text);
        n > 0 && known_address(link.address) != KnownAddress::article) {
      // When a pager is repeated, emplace keeps the first address for a number.
      numbered.emplace(n, link.address);
    }
  }
  if (!numbered.empty()) {
    // This page is the first number that is not a link.
    int current = 1;
    while (numbered.contains(current)) ++current;
    // Links 1, 2, 4 and 5 make this page 3 and the next one 4. With 1 to 3 linked, this is page 4,
    // 5 is missing, and the arrow decides.
    if (const auto next = numbered.find(current + 1); next != numbered.end()) return next->second;
    if (!arrow.empty()) return arrow;
  }
  return from_paging_script(scripts, page_address);
}

}  // namespace quorvane
