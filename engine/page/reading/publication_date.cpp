#include "engine/page/reading/publication_date.h"

#include <array>

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/meta_line.h"

namespace quorvane {

namespace {

// Labels that name the publication itself.
constexpr std::array<std::string_view, 12> PUBLICATION_LABELS = {
    "发布时间", "发布日期", "发表时间", "发表日期", "发文日期", "发稿时间",
    "刊发时间", "上传时间", "发布于",   "发表于",   "发布",     "发表"};
// Labels of the day a page was last saved, which old news systems (ASP, 动易) show in place of a
// publication date: read only when the page shows no other date.
constexpr std::array<std::string_view, 8> REVISION_LABELS = {
    "更新时间", "更新日期", "更新于", "修改时间", "修改日期", "录入时间", "添加时间", "加入时间"};
// Labels that name a date without saying which; they count when they stand alone ("时间："),
// not as the end of a longer label ("成文日期", "生成时间", "活动时间").
constexpr std::array<std::string_view, 2> PLAIN_LABELS = {"日期", "时间"};

// Bytes before a date that can hold its label and the gap (colons, spaces) before the date.
constexpr size_t LABEL_WINDOW_BYTES = 64;

// Characters between a label and its date.
bool is_label_gap(char32_t c) {
  return is_space(c) || c == U':' || c == U'：' || c == U'[' || c == U'【' || c == U'(' ||
         c == U'（' || c == U'於';
}

bool is_cjk_letter(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

enum class DateLabel { publication, plain, revision, other, none };

// What the text just before a date says about it.
DateLabel label_before(std::string_view before) {
  // A label is a few characters long: only the end of the text before the date matters (and
  // reading all of it for every date of a long line would be quadratic).
  size_t start = before.size() > LABEL_WINDOW_BYTES ? before.size() - LABEL_WINDOW_BYTES : 0;
  while (start > 0 && (static_cast<unsigned char>(before[start]) & 0xC0) == 0x80) --start;
  std::u32string chars = to_u32(before.substr(start));
  while (!chars.empty() && is_label_gap(chars.back())) chars.pop_back();
  if (chars.empty()) return DateLabel::none;
  const std::string text = to_utf8(chars);
  for (std::string_view label : PUBLICATION_LABELS) {
    if (text.ends_with(label)) return DateLabel::publication;
  }
  for (std::string_view label : REVISION_LABELS) {
    if (text.ends_with(label)) return DateLabel::revision;
  }
  for (std::string_view label : PLAIN_LABELS) {
    if (!text.ends_with(label)) continue;
    const std::u32string rest =
        to_u32(std::string_view(text).substr(0, text.size() - label.size()));
    return !rest.empty() && is_cjk_letter(rest.back()) ? DateLabel::other : DateLabel::plain;
  }
  return DateLabel::none;
}

// Whether a cleaned text is all spaces, read from the end, where a long line shows a non-space
// character at once.
bool only_space(std::string_view text) {
  for (size_t i = text.size(); i > 0; --i) {
    const unsigned char c = static_cast<unsigned char>(text[i - 1]);
    if (c != ' ') return false;  // cleaned text holds no other whitespace
  }
  return true;
}

struct Mention {
  std::string date;
  DateLabel label;
  size_t line;
  bool meta;
};

std::vector<Mention> mentions(const std::vector<PageLine>& lines) {
  std::vector<Mention> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    // A date inside a link belongs to what the link leads to.
    if (line.in_chrome) continue;
    const std::vector<DateMention> dates = dates_in(line.plain_text);
    if (dates.empty()) continue;
    const bool meta = line.meta;
    for (const DateMention& found : dates) {
      std::string_view before = std::string_view(line.plain_text).substr(0, found.offset);
      DateLabel label = label_before(before);
      // A label in a cell of its own, with the date in the next cell.
      if (label == DateLabel::none && only_space(before) && i > 0 && lines[i - 1].chars <= 8) {
        label = label_before(lines[i - 1].text);
      }
      out.push_back({found.date, label, i, meta});
    }
  }
  return out;
}

const Mention* first_of(const std::vector<Mention>& all, DateLabel label, size_t from, size_t to,
                        bool meta_only) {
  for (const Mention& m : all) {
    if (m.line < from || m.line >= to) continue;
    if (m.label != label) continue;
    if (meta_only && !m.meta) continue;
    return &m;
  }
  return nullptr;
}

DateFinding found(const Mention* m, const char* evidence, bool beside_headline = false) {
  return {m->date, evidence, m->line, beside_headline};
}

}  // namespace

std::string date_in_address(std::string_view address) {
  // /2024/0510/, /2020-09-11/, /202007/t20200731_, /20190925...; the first real date wins.
  static const Regex pattern(R"((?<![0-9])(20\d{2})(?:[-/_]?)(\d{2})(?:[-/_]?)(\d{2})(?![0-9]))");
  const size_t path =
      address.find('/', address.find("//") == std::string_view::npos ? 0 : address.find("//") + 2);
  if (path == std::string_view::npos) return {};
  for (const RegexMatch& match : pattern.find_all(address.substr(path))) {
    std::string date =
        extract_date(match.groups[0] + "-" + match.groups[1] + "-" + match.groups[2]);
    if (!date.empty()) return date;
  }
  return {};
}

DateFinding find_publication_date(const std::vector<PageLine>& lines, size_t headline,
                                  std::string_view address) {
  const std::vector<Mention> all = mentions(lines);
  const LineRange head = head_region(lines, headline);
  if (head.end > head.begin) {
    if (const Mention* m = first_of(all, DateLabel::publication, head.begin, head.end, false)) {
      return found(m, "publication label next to the headline", true);
    }
    if (const Mention* m = first_of(all, DateLabel::plain, head.begin, head.end, false)) {
      return found(m, "date label next to the headline", true);
    }
    if (const Mention* m = first_of(all, DateLabel::none, head.begin, head.end, true)) {
      return found(m, "meta line next to the headline", true);
    }
  }
  if (const Mention* m = first_of(all, DateLabel::publication, 0, lines.size(), false)) {
    return found(m, "publication label");
  }
  if (const Mention* m = first_of(all, DateLabel::plain, 0, lines.size(), false)) {
    return found(m, "date label");
  }
  const size_t after = headline < lines.size() ? headline : 0;
  if (const Mention* m = first_of(all, DateLabel::none, after, lines.size(), true)) {
    return found(m, "meta line");
  }
  if (const Mention* m = first_of(all, DateLabel::revision, head.begin, head.end, false)) {
    return found(m, "update label next to the headline");
  }
  if (std::string date = date_in_address(address); !date.empty()) {
    return {date, "article address", SIZE_MAX};
  }
  return {};
}

}  // namespace quorvane
