#include "engine/page/reading/meta_line.h"

#include <array>

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

// How many lines after the headline can still be its meta line.
constexpr size_t HEAD_LINES = 8;
// A meta line is short; longer lines are paragraphs that merely mention a date.
constexpr size_t META_LINE_CHARS = 160;
// A line this short that holds a date is a date line, whatever else it says.
constexpr size_t DATE_LINE_CHARS = 40;
// A label before its colon is a few characters long ("信息来源").
constexpr size_t LABEL_CHARS = 6;

constexpr std::array<std::string_view, 17> DETAIL_WORDS = {
    "来源", "作者", "发布", "发表", "编辑", "责编", "浏览", "点击", "阅读",
    "访问", "时间", "日期", "供稿", "审核", "撰稿", "字号", "出处"};

const Regex& numeric_date() {
  // The tool's two date forms; the digits around are checked by the caller.
  static const Regex pattern(R"(20\d{2}[-/.年]\d{1,2}[-/.月]\d{1,2}日?|20\d{6})");
  return pattern;
}

const Regex& english_date() {
  static const Regex pattern(
      R"(\b(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?\s+(\d{1,2})(?:st|nd|rd|th)?,?\s+(20\d{2})\b)",
      true);
  return pattern;
}

const Regex& clock() {
  static const Regex pattern(R"((?<!\d)\d{1,2}:\d{2}(?!\d))");
  return pattern;
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

int month_number(std::string_view name) {
  static constexpr std::array<std::string_view, 12> MONTHS = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::string lower = to_lower_full(name.substr(0, 3));
  for (size_t i = 0; i < MONTHS.size(); ++i) {
    if (lower == MONTHS[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string two_digits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Code points of the dates written outside the line's links.
size_t date_chars(const PageLine& line) {
  size_t chars = 0;
  for (const DateMention& date : dates_in(line.plain_text)) {
    chars += cp_length(std::string_view(line.plain_text).substr(date.offset, date.length));
  }
  return chars;
}

// What a dated row may hold besides its link and its date: brackets, a bullet.
constexpr size_t ROW_EXTRA_CHARS = 2;
// The shortest link that names another article.
constexpr size_t ROW_LINK_CHARS = 4;

}  // namespace

std::vector<DateMention> dates_in(std::string_view text) {
  std::vector<DateMention> out;
  if (text.find("20") == std::string_view::npos) return out;
  size_t from = 0;
  for (const RegexMatch& match : numeric_date().find_all(text)) {
    const size_t at = text.find(match.whole, from);
    if (at == std::string_view::npos) continue;
    from = at + match.whole.size();
    // A date glued to more digits is part of a longer number (an id, a phone number).
    if (at > 0 && is_ascii_digit(text[at - 1])) continue;
    // "2022年02月13日07:48": a date closed by 日 may touch the time.
    if (from < text.size() && is_ascii_digit(text[from]) && !match.whole.ends_with("日")) continue;
    std::string date = extract_date(match.whole);
    if (!date.empty()) out.push_back({std::move(date), at, match.whole.size()});
  }
  if (out.empty() || text.find_first_of("JFMASONDjfmasond") != std::string_view::npos) {
    from = 0;
    for (const RegexMatch& match : english_date().find_all(text)) {
      const size_t at = text.find(match.whole, from);
      if (at == std::string_view::npos) continue;
      from = at + match.whole.size();
      const int month = month_number(match.groups[0]);
      std::string date = extract_date(match.groups[2] + "-" + two_digits(month) + "-" +
                                      two_digits(std::stoi(match.groups[1])));
      if (month > 0 && !date.empty()) out.push_back({std::move(date), at, match.whole.size()});
    }
  }
  return out;
}

bool has_clock(std::string_view text) {
  return text.find(':') != std::string_view::npos && clock().search(text);
}

bool is_meta_line(const PageLine& line) {
  if (line.in_chrome || line.chars > META_LINE_CHARS) return false;
  if (dates_in(line.plain_text).empty()) return false;
  if (line.chars <= DATE_LINE_CHARS || has_clock(line.text)) return true;
  for (std::string_view word : DETAIL_WORDS) {
    if (line.text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool is_list_row(const PageLine& line) {
  if (!line.meta) return line.mostly_link();
  return line.link_chars >= ROW_LINK_CHARS &&
         line.chars - line.link_chars <= date_chars(line) + ROW_EXTRA_CHARS;
}

bool is_article_meta(const PageLine& line) {
  return line.meta && !is_list_row(line);
}

bool is_bare_date(const PageLine& line) {
  return line.meta && line.chars <= date_chars(line) + ROW_EXTRA_CHARS;
}

bool opens_with_details_label(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size() && chars <= LABEL_CHARS; ++chars) {
    const size_t start = i;
    const char32_t c = next_code_point(text, i);
    if (c != U'：' && c != U':') continue;
    const std::string_view label = text.substr(0, start);
    for (std::string_view word : DETAIL_WORDS) {
      if (label.find(word) != std::string_view::npos) return true;
    }
    return false;
  }
  return false;
}

void mark_meta_lines(std::vector<PageLine>& lines) {
  for (PageLine& line : lines) line.meta = is_meta_line(line);
}

LineRange head_region(const std::vector<PageLine>& lines, size_t headline) {
  if (headline >= lines.size()) return {};
  size_t end = headline + 1;
  while (end < lines.size() && end <= headline + HEAD_LINES &&
         lines[end].chars <= BODY_LINE_CHARS) {
    ++end;
  }
  // Some templates print the details just above the headline.
  const size_t begin = headline > 0 && !lines[headline - 1].in_chrome ? headline - 1 : headline;
  return {begin, end};
}

}  // namespace quorvane
