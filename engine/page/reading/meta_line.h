// The article's meta line: the short line near the headline that says when the article was
// published, by whom, and how often it was read. Dates found in a text, with where they stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/page/reading/page_lines.h"

namespace quorvane {

struct DateMention {
  std::string date;   // "YYYY-MM-DD"
  size_t offset = 0;  // byte offset of the written date in the text
  size_t length = 0;  // bytes of the written date
};

// Every real calendar date written in the text, in order: the tool's numeric forms
// (2024-05-10, 2024年5月10日, 2024.05.10, 20240510) and English ones (September 10th, 2005).
std::vector<DateMention> dates_in(std::string_view text);

// A time of day such as 09:52 or 9:52:00.
bool has_clock(std::string_view text);

// A line that reads like the publication details of an article: short, outside the page's
// frame, holding a date together with a time or a details word (来源, 作者, 浏览 ...), or
// little else than the date.
bool is_meta_line(const PageLine& line);

// A row of a list of other articles: mostly link, or a dated link with little else than its
// date ("我校召开教代会 2024-03-01"). A meta line that links its source still says more.
bool is_list_row(const PageLine& line);

// A meta line of the article itself, not the dated row of a list.
bool is_article_meta(const PageLine& line);

// A line that says little else than a date ("[2023-10-30]").
bool is_bare_date(const PageLine& line);

// A text that opens with a details label ("作者：", "信息来源：", "编辑:"): a line of the
// article's details, even without a date.
bool opens_with_details_label(std::string_view text);

// Sets PageLine::meta of every line, so that the readings test each line once.
void mark_meta_lines(std::vector<PageLine>& lines);

// Lines longer than this are body text, not a headline or a meta line.
inline constexpr size_t BODY_LINE_CHARS = 150;

// The lines that belong to the article's head: from the line above `headline` through the
// next few lines, up to the first body-length line. An empty range when `headline` is npos.
struct LineRange {
  size_t begin = 0;
  size_t end = 0;
  bool contains(size_t index) const { return index >= begin && index < end; }
};
LineRange head_region(const std::vector<PageLine>& lines, size_t headline);

}  // namespace quorvane
