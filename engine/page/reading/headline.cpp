#include "engine/page/reading/headline.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/meta_line.h"
#include "engine/page/reading/view_count.h"

namespace quorvane {

namespace {

constexpr size_t HEADLINE_MIN_CHARS = 4;
// A shorter headline (a person's name) needs the document title to name it.
constexpr size_t SHORT_HEADLINE_CHARS = 2;
constexpr int SHORT_HEADLINE_RELATION = 75;
// A document title at least this long may be a headline cut short; a shorter one that a line
// begins with is the site's name ("胜利小学" in "胜利小学欢迎您！").
constexpr size_t CUT_TITLE_MIN = 16;
constexpr size_t NEAR_META_LINES = 4;
constexpr size_t FAR_META_LINES = 8;
// A headline broken over at most this many lines.
constexpr size_t MAX_HEADLINE_LINES = 3;
// Below this a candidate has no evidence worth more than the document title.
constexpr int ACCEPT_SCORE = 50;
// What a line that <title> repeats loses when it heads nothing of the article.
constexpr int HEADS_NOTHING = 40;
// How many lines below a heading show what it heads: its own details and text, or a list.
constexpr size_t SECTION_LINES = 8;
// A line between the rows of a list this short is a note of the row (its day, "更多").
constexpr size_t ROW_NOTE_CHARS = 6;
// A line without links this long is body text.
constexpr size_t BODY_TEXT_CHARS = 60;
// The owner's line of a page is short.
constexpr size_t OWNER_LINE_CHARS = 100;
// A headline's second line is short; a longer line below it is a lead paragraph.
constexpr size_t SUBLINE_MAX_CHARS = 40;
// A colon this close to the start of a line ends a label ("作者：", "分享到：").
constexpr size_t LABEL_MAX_CHARS = 6;

// Labels a forum or a table writes before the headline itself.
constexpr std::array<std::string_view, 8> HEADLINE_LABELS = {
    "标题：", "标题:", "主题：", "主题:", "题目：", "题目:", "Subject:", "Title:"};

bool is_separator(char32_t c) {
  switch (c) {
    case U'-':
    case U'_':
    case U'|':
    case U'｜':
    case U'»':
    case U'>':
    case U'<':
    case U'–':
    case U':':
    case U'：':
    case U'/':
    case U'·':
    case U',':
    case U'，':
      return true;
    default:
      return is_space(c);
  }
}

bool is_open_bracket(char32_t c) {
  return c == U'(' || c == U'（' || c == U'[' || c == U'【' || c == U'《' || c == U'“' ||
         c == U'「' || c == U'〔';
}
bool is_close_bracket(char32_t c) {
  return c == U')' || c == U'）' || c == U']' || c == U'】' || c == U'》' || c == U'”' ||
         c == U'」' || c == U'〕';
}

// A text without whitespace, and for each of its code points whether a separator or a space
// stood right before it in the original (so that part boundaries survive the removal).
struct SpacelessText {
  std::u32string chars;
  std::vector<bool> boundary_before;  // size chars.size() + 1; the end counts as a boundary
};

SpacelessText spaceless(std::string_view text) {
  SpacelessText out;
  bool pending = true;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (is_space(c)) {
      pending = true;
      continue;
    }
    out.chars.push_back(c);
    out.boundary_before.push_back(pending);
    pending = false;
  }
  out.boundary_before.push_back(true);
  return out;
}

bool boundary_at(const SpacelessText& t, size_t at) {
  if (at == 0 || at >= t.chars.size()) return true;
  return t.boundary_before[at] || is_separator(t.chars[at - 1]) || is_separator(t.chars[at]) ||
         is_open_bracket(t.chars[at]);
}

struct TitleRelation {
  int score = 0;
  const char* evidence = "";
};

// How the document title repeats a candidate: whole, as its first part (headline - site), as
// its last part (site - headline), or as a part in the middle (often a column name).
TitleRelation relation_to_title(const SpacelessText& title, const std::u32string& candidate) {
  if (candidate.empty() || title.chars.empty()) return {};
  if (candidate == title.chars) return {100, "<title> repeats it"};
  if (candidate.size() > title.chars.size()) {
    // A document title cut short by the site: the headline begins with all of it.
    if (title.chars.size() >= CUT_TITLE_MIN && candidate.starts_with(title.chars)) {
      return {70, "<title> begins it"};
    }
    return {};
  }
  const size_t at = title.chars.find(candidate);
  if (at == std::u32string::npos) return {};
  const size_t end = at + candidate.size();
  if (!boundary_at(title, at) || !boundary_at(title, end)) return {};
  if (at == 0) return {85, "<title> less site name"};
  if (end == title.chars.size()) return {75, "<title> less site name"};
  return {35, "part of <title>"};
}

std::string strip_headline_label(std::string text) {
  for (std::string_view label : HEADLINE_LABELS) {
    if (text.starts_with(label)) return trim_space(std::string_view(text).substr(label.size()));
  }
  return text;
}

// Trailing separators left over from a template ("谁来为无序拆房“埋单”？- -").
std::string strip_trailing_separators(std::string text) {
  std::u32string chars = to_u32(text);
  while (!chars.empty() && (is_separator(chars.back()) || chars.back() == U'—')) chars.pop_back();
  return to_utf8(chars);
}

std::string headline_form(const std::string& text) {
  return strip_trailing_separators(strip_headline_label(text));
}

int structure_score(const PageLine& line) {
  int score = 0;
  if (line.heading_level == 1) score += 30;
  if (line.heading_level == 2) score += 26;
  if (line.heading_level == 3) score += 22;
  if (line.heading_level >= 4) score += 18;
  if (line.title_marked) score += 25;
  if (line.emphasised || line.styled) score += 10;
  return score;
}

// The texts that a person knows are the site's frame (the navigation, header bar and footer
// lines) and the link texts (columns, other articles), with how often each occurs.
struct FrameTexts {
  std::unordered_map<std::string, int> chrome;
  std::unordered_map<std::string, int> links;
};

FrameTexts frame_texts(const std::vector<PageLine>& lines) {
  FrameTexts out;
  for (const PageLine& line : lines) {
    const std::string text = without_space(headline_form(line.text));
    if (line.in_chrome) ++out.chrome[text];
    if (line.mostly_link()) ++out.links[text];
  }
  return out;
}

int occurrences(const std::unordered_map<std::string, int>& texts, const std::string& text) {
  const auto found = texts.find(text);
  return found == texts.end() ? 0 : found->second;
}

// The penalty for a text that the frame repeats: the site's or a column's name in the
// navigation weighs most; a link elsewhere in the page (a list that includes this article) less.
// A headline that links to its own page is not counted against itself.
int frame_penalty(const FrameTexts& frame, const std::string& text, const PageLine* own_line) {
  if (occurrences(frame.chrome, text) > 0) return -40;
  const int own = own_line != nullptr && own_line->mostly_link() ? 1 : 0;
  return occurrences(frame.links, text) > own ? -20 : 0;
}

bool near_meta_line(const std::vector<PageLine>& lines, size_t index, size_t within) {
  for (size_t k = index + 1; k < lines.size() && k <= index + within; ++k) {
    if (is_article_meta(lines[k])) return true;
  }
  return false;
}

// The owner's lines of a page (its copyright and record number), in which the site's name
// stands, without whitespace.
std::vector<std::u32string> ownership_texts(const std::vector<PageLine>& lines) {
  static constexpr std::array<std::string_view, 6> OWNER_WORDS = {
      "版权所有", "Copyright", "COPYRIGHT", "copyright", "©", "ICP备"};
  std::vector<std::u32string> out;
  for (const PageLine& line : lines) {
    if (line.chars > OWNER_LINE_CHARS) continue;  // a paragraph that mentions a copyright
    for (std::string_view word : OWNER_WORDS) {
      if (line.text.find(word) != std::string::npos) {
        out.push_back(spaceless(line.text).chars);
        break;
      }
    }
  }
  return out;
}

// The site's name: a text that the owner's lines name as a part of themselves.
bool is_site_name(const std::vector<std::u32string>& owner_texts, const std::u32string& text) {
  if (text.size() < HEADLINE_MIN_CHARS) return false;
  return std::any_of(owner_texts.begin(), owner_texts.end(), [&](const std::u32string& owner) {
    return owner.size() > text.size() && owner.find(text) != std::u32string::npos;
  });
}

bool is_heading_line(const PageLine& line) {
  return line.heading_level > 0 || line.title_marked;
}

enum class Follows { unknown, meta, body, list };

// What a heading heads, read from the lines below it: the article's own meta line or body
// text, or a list of links up to the next heading (the heading of a sidebar, a list or a
// menu). The frame's own bars (named as navigation, sharing ...) say nothing about it.
Follows what_follows(const std::vector<PageLine>& lines, size_t last) {
  size_t link_lines = 0;
  size_t link_chars = 0;
  size_t plain_chars = 0;
  bool closed_by_heading = false;
  for (size_t k = last + 1; k < lines.size() && k <= last + SECTION_LINES; ++k) {
    const PageLine& next = lines[k];
    if (next.hidden || next.in_chrome) continue;
    const bool row_date = link_lines > 0 && next.meta && is_bare_date(next);
    if (is_list_row(next) || row_date) {
      link_lines += row_date ? 0 : 1;
      link_chars += next.link_chars;
      plain_chars += next.chars - next.link_chars;
      continue;
    }
    if (link_lines > 0) {
      // The article's meta line below a bar of links: the bar is the article's tools.
      if (next.meta) return Follows::unknown;
      closed_by_heading = is_heading_line(next);
      // A short line between rows ("12-23", "更多") belongs to the list.
      if (!closed_by_heading && next.chars <= ROW_NOTE_CHARS) {
        plain_chars += next.chars;
        continue;
      }
      break;
    }
    if (next.meta) return Follows::meta;
    if (next.chars >= BODY_TEXT_CHARS) return Follows::body;
    if (is_heading_line(next)) return Follows::unknown;
    plain_chars += next.chars;
  }
  if (link_chars <= plain_chars) return Follows::unknown;
  return link_lines >= 2 || (link_lines == 1 && closed_by_heading) ? Follows::list
                                                                   : Follows::unknown;
}

bool starts_with_dash(std::string_view text) {
  for (std::string_view dash : {"—", "―", "－", "--"}) {
    if (text.starts_with(dash)) return true;
  }
  return false;
}

bool opens_with_label(std::string_view text) {
  const std::u32string chars = to_u32(text);
  for (size_t i = 0; i < chars.size() && i <= LABEL_MAX_CHARS; ++i) {
    if (chars[i] == U'：' || chars[i] == U':') return true;
  }
  return false;
}

// Two parts of a headline broken by a line break: Chinese text joins without a space.
std::string join_broken_line(const std::string& first, const std::string& second) {
  const bool ascii_edge = (!first.empty() && static_cast<unsigned char>(first.back()) < 0x80) ||
                          (!second.empty() && static_cast<unsigned char>(second.front()) < 0x80);
  return ascii_edge ? first + " " + second : first + second;
}

// A headline's second line and the line above it: a subtitle joins after a space, a line that a
// dash opens joins as written.
std::string join_second_line(const std::string& first, const std::string& second) {
  return starts_with_dash(second) || first.ends_with("—") ? first + second : first + " " + second;
}

struct Scored {
  int score = 0;
  std::string evidence;
};

void add(Scored& scored, int points, const std::string& why) {
  scored.score += points;
  if (!why.empty()) scored.evidence += (scored.evidence.empty() ? "" : ", ") + why;
}

std::string structure_name(const PageLine& line) {
  static constexpr std::array<std::string_view, 7> HEADINGS = {"",   "h1", "h2", "h3",
                                                               "h4", "h5", "h6"};
  if (line.heading_level > 0 && line.heading_level <= 6) {
    return std::string(HEADINGS[static_cast<size_t>(line.heading_level)]);
  }
  if (line.title_marked) return "title-named block";
  if (line.emphasised) return "bold line";
  if (line.styled) return "styled line";
  return "line";
}

// Whether `next`, the line below the headline line `line`, is the headline's second line: in
// the same title block, named or written (after a dash) as a subtitle, or after a line break in
// the same block; never more prominent than the headline, never a details or column line, a
// lead paragraph or a link, and followed by the article's meta line (or by its text when the
// page shows no meta line).
bool is_second_line(const std::vector<PageLine>& lines, size_t index, const FrameTexts& frame) {
  if (index == 0 || index >= lines.size()) return false;
  const PageLine& line = lines[index - 1];
  const PageLine& next = lines[index];
  if (next.in_chrome || next.hidden || next.meta || next.mostly_link() || line.in_chrome ||
      next.chars > SUBLINE_MAX_CHARS) {
    return false;
  }
  if (structure_score(next) > structure_score(line) ||
      (next.heading_level > 0 &&
       (line.heading_level == 0 || next.heading_level < line.heading_level))) {
    return false;
  }
  // Lines of one kind in one title block; headings of two ranks there stay two headings.
  const bool same_title_block = line.title_block && next.title_block == line.title_block &&
                                next.heading_level == line.heading_level;
  const bool after_break = next.block == line.block && structure_score(line) > 0;
  if (!same_title_block && !after_break && !next.sub_named && !starts_with_dash(next.text)) {
    return false;
  }
  const std::string text = headline_form(next.text);
  const std::string above = headline_form(line.text);
  if (cp_length(without_space(text)) < 2 || text.ends_with("。") || opens_with_label(text) ||
      without_space(text) == without_space(above)) {
    return false;
  }
  if (frame_penalty(frame, without_space(text), &next) < 0 ||
      frame_penalty(frame, without_space(above), &line) < 0) {
    return false;
  }
  // Below the two lines comes the article's meta line, or its text when the page shows none;
  // a line break in a block of text makes a second line only right above the details.
  const bool meta_below = near_meta_line(lines, index, NEAR_META_LINES);
  if (same_title_block || next.sub_named || starts_with_dash(text)) {
    return meta_below || what_follows(lines, index) == Follows::body;
  }
  return meta_below;
}

// A headline from the document title alone: its first part that is not a frame text (sites
// put the headline first, then the column and the site).
HeadlineFinding from_document_title(std::string_view document_title, const FrameTexts& frame,
                                    const std::vector<std::u32string>& owner_texts) {
  const std::vector<std::string> parts = title_parts(document_title);
  std::string best;
  for (const std::string& part : parts) {
    if (frame_penalty(frame, without_space(part), nullptr) < 0 ||
        cp_length(part) < HEADLINE_MIN_CHARS || is_site_name(owner_texts, spaceless(part).chars)) {
      continue;
    }
    best = part;
    break;
  }
  if (cp_length(best) < HEADLINE_MIN_CHARS) return {};
  const bool whole = parts.size() == 1;
  return {best, whole ? "<title>" : "<title> less site name", SIZE_MAX};
}

// A heading that the document title continues in mid-text was cut by the page's template (or is the
// first line of a two-line headline): the title's fuller part is the headline.
HeadlineFinding completed_from_title(HeadlineFinding found, std::string_view document_title) {
  const std::u32string found_chars = spaceless(found.text).chars;
  for (const std::string& part : title_parts(document_title)) {
    const SpacelessText whole = spaceless(part);
    // Only a continuation in mid-text: after a space, a separator or a bracket comes the site.
    if (whole.chars.size() > found_chars.size() && whole.chars.starts_with(found_chars) &&
        !boundary_at(whole, found_chars.size())) {
      found.text = part;
      found.evidence += ", completed from <title>";
      break;
    }
  }
  return found;
}

}  // namespace

std::vector<std::string> title_parts(std::string_view document_title) {
  std::vector<std::string> parts;
  std::u32string current;
  int depth = 0;
  auto flush = [&] {
    std::string part = trim_space(to_utf8(current));
    if (!part.empty()) parts.push_back(std::move(part));
    current.clear();
  };
  const std::u32string chars = to_u32(document_title);
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (is_open_bracket(c)) ++depth;
    if (is_close_bracket(c) && depth > 0) --depth;
    const bool splits = c == U'-' || c == U'_' || c == U'|' || c == U'｜' || c == U'»' ||
                        (c == U'>' && i > 0 && is_space(chars[i - 1]));
    if (depth == 0 && splits) {
      flush();
      continue;
    }
    current.push_back(c);
  }
  flush();
  return parts;
}

std::string link_text_stem(std::string_view link_text, bool& cut) {
  std::string text = trim_space(link_text);
  cut = false;
  for (std::string_view mark : {"…", "...", "..", "。。。"}) {
    while (text.ends_with(mark)) {
      text.erase(text.size() - mark.size());
      text = trim_space(text);
      cut = true;
    }
  }
  return text;
}

HeadlineFinding find_headline(const std::vector<PageLine>& lines, std::string_view document_title,
                              std::string_view link_text) {
  const SpacelessText title = spaceless(document_title);
  const FrameTexts frame = frame_texts(lines);
  const std::vector<std::u32string> owner_texts = ownership_texts(lines);
  bool cut = false;
  const std::u32string stem = spaceless(link_text_stem(link_text, cut)).chars;
  std::vector<bool> second_line(lines.size() + 1, false);
  for (size_t k = 1; k < lines.size(); ++k) second_line[k] = is_second_line(lines, k, frame);

  HeadlineFinding best;
  int best_score = 0;
  HeadlineFinding site_name;  // the first line that names the site
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    if (line.in_chrome || line.hidden || line.chars > BODY_LINE_CHARS) continue;
    // A subtitle is read with the headline above it.
    if (second_line[i]) continue;
    const int structure = structure_score(line);
    // A headline that links to the page itself (blogs and some news systems link it so) is the
    // link's text: a category label linked beside it is not part of it.
    const bool links_itself = line.mostly_link() && cp_length(line.self_text) >= HEADLINE_MIN_CHARS;
    // A heading may link to its own page (blogs do); other link lines are navigation.
    if (line.mostly_link() && structure == 0 && !links_itself) continue;
    // A long headline broken over lines of one block in one style reads as one headline.
    std::string joined = links_itself ? line.self_text : line.text;
    for (size_t last = i; last < lines.size() && last < i + MAX_HEADLINE_LINES; ++last) {
      if (last > i) {
        if (links_itself) break;
        const PageLine& next = lines[last];
        if (second_line[last] || next.block != line.block || structure_score(next) != structure ||
            structure == 0 || next.mostly_link() != line.mostly_link()) {
          break;
        }
        joined = join_broken_line(joined, next.text);
        if (cp_length(joined) > BODY_LINE_CHARS) break;
      }
      const std::string main_text = headline_form(joined);
      // The headline's second line belongs to it; its evidence is read below that line.
      const size_t end = second_line[last + 1] ? last + 1 : last;
      const std::string text =
          end == last ? main_text
                      : headline_form(join_second_line(main_text, headline_form(lines[end].text)));
      const std::u32string chars = spaceless(text).chars;
      if (chars.size() < SHORT_HEADLINE_CHARS) continue;
      const bool named_by_link =
          stem.size() >= HEADLINE_MIN_CHARS && (chars == stem || (cut && chars.starts_with(stem)));
      // The site's name (which its owner's line repeats, or which leads to its front page) and
      // the heading of a list are not the article's headline.
      if (!named_by_link &&
          (line.home_link || is_site_name(owner_texts, spaceless(main_text).chars))) {
        // Kept for a page that the document title names only by the site's name.
        if (site_name.text.empty() && relation_to_title(title, chars).score > 0) {
          site_name = {main_text, "the site's name, which <title> repeats", SIZE_MAX};
        }
        continue;
      }
      const Follows follows = what_follows(lines, end);
      if (!named_by_link && follows == Follows::list) continue;
      Scored scored;
      if (structure > 0) add(scored, structure, structure_name(line));
      TitleRelation relation = relation_to_title(title, chars);
      if (end != last) {
        const TitleRelation of_main = relation_to_title(title, spaceless(main_text).chars);
        if (of_main.score > relation.score) relation = of_main;
      }
      if (chars.size() < HEADLINE_MIN_CHARS &&
          (structure == 0 || relation.score < SHORT_HEADLINE_RELATION)) {
        continue;
      }
      if (relation.score > 0) add(scored, relation.score, relation.evidence);
      if (named_by_link) add(scored, 100, "link text");
      // A details line and a sentence are the article's, not its headline, unless named so.
      if (relation.score == 0 && !named_by_link &&
          (opens_with_details_label(main_text) || !counts_in(main_text).empty() ||
           main_text.ends_with("。"))) {
        continue;
      }
      if (scored.score == 0) continue;  // a plain line with no evidence at all
      if (end != last) add(scored, 0, "with its second line");
      if (end + 1 < lines.size() && is_article_meta(lines[end + 1])) {
        add(scored, 45, "right above the meta line");
      } else if (near_meta_line(lines, end, NEAR_META_LINES)) {
        add(scored, 40, "above the meta line");
      } else if (near_meta_line(lines, end, FAR_META_LINES)) {
        add(scored, 20, "near the meta line");
      } else if (follows == Follows::body) {
        add(scored, 25, "above the body text");
      } else if (relation.score > 0 && !named_by_link && follows == Follows::unknown) {
        // A line that <title> repeats but that heads neither the article's details nor its
        // text: the site's or the column's name in a banner or a box.
        add(scored, -HEADS_NOTHING, "");
      }
      add(scored, frame_penalty(frame, to_utf8(chars), &line), "");
      if (links_itself) {
        add(scored, 20, "links to its own page");
      } else if (line.mostly_link()) {
        add(scored, -15, "");
      }
      // A line that is itself a dated meta line is no headline.
      if (line.meta && relation.score == 0) continue;
      add(scored, static_cast<int>(std::min<size_t>(chars.size(), 40) / 4), "");
      if (scored.score > best_score) {
        best_score = scored.score;
        best = {text, scored.evidence, end};
      }
    }
  }
  if (best_score >= ACCEPT_SCORE) return completed_from_title(best, document_title);

  if (!cut && stem.size() >= HEADLINE_MIN_CHARS) {
    return {trim_space(link_text), "link text", SIZE_MAX};
  }
  HeadlineFinding from_title = from_document_title(document_title, frame, owner_texts);
  if (!from_title.text.empty()) return from_title;
  // The site's name still names the page better than a line without evidence.
  if (!site_name.text.empty()) return site_name;
  from_title = from_document_title(document_title, frame, {});
  return from_title.text.empty() ? best : from_title;
}

}  // namespace quorvane
