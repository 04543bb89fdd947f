#include "engine/page/reading/view_count.h"

#include <algorithm>

#include "engine/core/icu_regex.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/meta_line.h"

namespace quorvane {

namespace {

// Lines on either side of the date line that still belong to the same meta block.
constexpr size_t DATE_LINE_REACH = 3;
// How far up two blocks of one meta block may have to go to meet.
constexpr size_t CONTAINER_LEVELS = 3;
// A line this long is a paragraph: the meta block ends before it.
constexpr size_t PARAGRAPH_CHARS = 80;
// Lines on either side of the date line where an element named as the count may stand.
constexpr size_t NAMED_COUNT_REACH = 3;

// A view label, then a colon or an opening bracket, then the number: "浏览次数：2168",
// "阅读10544次", "阅读数(15878）", "浏览: 6,323". The label must touch the number: "阅读量已经达
// 5600多万" is a sentence, "查看回复 2" another label.
const Regex& label_then_number() {
  static const Regex pattern(
      R"((浏览次数|浏览量|浏览数|浏览人次|浏览|点击次数|点击量|点击数|点击率|点击|阅读次数|阅读量|阅读数|阅读|访问次数|访问量|访问|查看次数|查看|人次)\s*[:：]?\s*[(（\[【]?\s*(\d{1,3}(?:,\d{3})+|\d+)(?!\d))");
  return pattern;
}

// The number first: "1164次阅读", "已被阅读178次" is the form above.
const Regex& number_then_label() {
  static const Regex pattern(
      R"((?<![\d\-/.:])(\d{1,3}(?:,\d{3})+|\d+)\s*(次阅读|次浏览|次点击|次查看|次访问|人阅读|人浏览|人次))");
  return pattern;
}

// After these the number is a date, a time, an amount or a span, not a count.
bool ends_a_count(std::u32string_view after) {
  size_t i = 0;
  while (i < after.size() && is_space(after[i])) ++i;
  if (i == after.size()) return true;
  const char32_t c = after[i];
  static constexpr std::u32string_view NOT_COUNT =
      U"年月日号时点分秒天周条篇个万亿元%％岁期届-/.:：小";
  return NOT_COUNT.find(c) == std::u32string_view::npos;
}

std::string without_separators(std::string_view digits) {
  std::string out;
  for (char c : digits) {
    if (c != ',') out += c;
  }
  return out;
}

// The text less what a person does not read as text: spaces, zero-width characters and the
// private-use glyphs of icon fonts (an eye icon before a count).
std::string visible_text(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = next_code_point(text, i);
    const bool invisible = is_space(c) || (c >= 0x200B && c <= 0x200D) || c == 0xFEFF ||
                           c == 0x2060 || (c >= 0xE000 && c <= 0xF8FF);
    if (!invisible) out.append(text.substr(start, i - start));
  }
  return out;
}

// Digits only, a count standing alone in an element named as one.
bool is_bare_number(std::string_view text) {
  if (text.empty() || text.size() > 12) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether two blocks sit in one small container: their nearest common ancestor is at most
// CONTAINER_LEVELS above each. A sidebar cell next to the article's cell is not.
bool share_container(const PageNode& a, const PageNode& b) {
  std::vector<PageNode> above_a;
  PageNode up = a;
  for (size_t level = 0; up && level <= CONTAINER_LEVELS; ++level, up = up.parent()) {
    above_a.push_back(up);
  }
  up = b;
  for (size_t level = 0; up && level <= CONTAINER_LEVELS; ++level, up = up.parent()) {
    if (std::find(above_a.begin(), above_a.end(), up) != above_a.end()) return true;
  }
  return false;
}

}  // namespace

std::vector<CountInText> counts_in(std::string_view text) {
  std::vector<CountInText> out;
  const std::u32string wide = to_u32(text);
  auto after_piece = [&](const std::string& piece, size_t& from) -> std::u32string_view {
    const std::u32string piece_wide = to_u32(piece);
    const size_t at = wide.find(piece_wide, from);
    if (at == std::u32string::npos) return {};
    from = at + piece_wide.size();
    return std::u32string_view(wide).substr(from);
  };
  size_t from = 0;
  for (const RegexMatch& match : label_then_number().find_all(text)) {
    const std::u32string_view after = after_piece(match.whole, from);
    if (!ends_a_count(after)) continue;
    out.push_back({without_separators(match.groups[1]), match.whole});
  }
  from = 0;
  for (const RegexMatch& match : number_then_label().find_all(text)) {
    after_piece(match.whole, from);
    out.push_back({without_separators(match.groups[0]), match.whole});
  }
  return out;
}

CountFinding find_view_count(const std::vector<PageLine>& lines, size_t headline,
                             size_t date_line) {
  std::vector<bool> in_meta(lines.size(), false);
  const LineRange head = head_region(lines, headline);
  for (size_t i = head.begin; i < head.end; ++i) in_meta[i] = true;
  if (date_line < lines.size()) {
    // The short lines around the date line, up to the paragraphs on either side.
    in_meta[date_line] = true;
    auto same_block = [&](size_t i) {
      return lines[i].chars <= PARAGRAPH_CHARS &&
             share_container(lines[i].block, lines[date_line].block);
    };
    for (size_t k = 1; k <= DATE_LINE_REACH && k <= date_line && same_block(date_line - k); ++k) {
      in_meta[date_line - k] = true;
    }
    for (size_t k = 1;
         k <= DATE_LINE_REACH && date_line + k < lines.size() && same_block(date_line + k); ++k) {
      in_meta[date_line + k] = true;
    }
  }

  std::vector<CountFinding> found;
  bool in_date_line = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    // A count inside a link belongs to what the link leads to.
    if (!in_meta[i] || line.in_chrome) continue;
    for (CountInText& count : counts_in(line.plain_text)) {
      if (i == date_line && !in_date_line) {
        // The count printed on the publication line itself settles any doubt.
        found.clear();
        in_date_line = true;
      }
      if (in_date_line && i != date_line) continue;
      found.push_back(
          {std::move(count.value), std::move(count.piece),
           i == date_line ? "view label on the publication line" : "view label in the meta lines"});
    }
  }
  if (!found.empty()) {
    const bool agree = std::all_of(found.begin(), found.end(), [&](const CountFinding& f) {
      return f.value == found.front().value;
    });
    if (agree) return found.front();
    return {};  // two different numbers: precision first
  }

  // No labelled count: a bare number in the one element that the page names as the view
  // count, next to the meta line. Several such numbers (a row of reactions) are no count.
  const PageLine* named = nullptr;
  size_t named_index = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    if (!line.count_named || line.in_chrome || !is_bare_number(visible_text(line.text))) continue;
    if (named != nullptr) return {};
    named = &line;
    named_index = i;
  }
  if (named == nullptr) return {};
  const bool near_date = date_line < lines.size() && named_index + NAMED_COUNT_REACH >= date_line &&
                         named_index <= date_line + NAMED_COUNT_REACH;
  if (!near_date && !head.contains(named_index)) return {};
  const std::string value = visible_text(named->text);
  return {value, value, "number in an element named as the count"};
}

}  // namespace quorvane
