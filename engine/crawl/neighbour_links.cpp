#include "engine/crawl/neighbour_links.h"

#include <array>

#include "engine/core/ascii_case.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/page_links.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

constexpr std::array<std::string_view, 16> LABELS = {
    "上一篇", "下一篇", "上一条", "下一条", "上篇",     "下篇", "前一篇", "后一篇",
    "上一页", "下一页", "上一则", "下一则", "previous", "prev", "next",   "上一个"};

// Whether a short text holds a neighbour label ("上一篇：", "【下一条】"); a longer text is a
// title or a sentence that merely mentions one.
bool holds_label(std::string_view text) {
  const std::string compact = ascii_lower(without_space(text));
  if (compact.empty() || cp_length(compact) > 12) return false;
  for (std::string_view label : LABELS) {
    if (compact.find(label) != std::string::npos) return true;
  }
  return false;
}

// The link text without the label some templates put inside it ("上一篇：标题").
std::string title_without_label(std::string text) {
  for (std::string_view label : LABELS) {
    if (!text.starts_with(label)) continue;
    text.erase(0, label.size());
    while (!text.empty() && (text.front() == ':' || text.front() == ' ')) text.erase(0, 1);
    if (text.starts_with("：")) text.erase(0, std::string_view("：").size());
    return trim_space(text);
  }
  return text;
}

}  // namespace

std::vector<NeighbourLink> neighbour_links(const PageTree& page, const std::string& page_address,
                                           const std::vector<std::string>& whitelist_domains) {
  std::vector<NeighbourLink> out;
  const std::string here = page_address.substr(0, page_address.find('#'));
  for (const PageNode& element : page.links()) {
    std::string address = resolve_reference(page_address, element.attribute("href"));
    address = address.substr(0, address.find('#'));
    if (address == here || !in_whitelist(get_domain(address), whitelist_domains)) continue;
    const std::string lower = ascii_lower(address);
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) continue;
    const std::string text = clean_text(element.text(" "));
    const bool labelled_inside = holds_label(cp_prefix(text, 6));
    // The label stands right before the link, or begins the link's own text.
    if (!labelled_inside && !holds_label(element.text_before(" ", 1))) continue;
    // "没有了", "无": the column's first or last article has no neighbour on that side.
    std::string title = title_without_label(text);
    if (cp_length(title) < 4) continue;
    out.push_back({std::move(address), std::move(title)});
  }
  return out;
}

}  // namespace quorvane
