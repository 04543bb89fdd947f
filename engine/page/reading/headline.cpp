#include "engine/page/reading/headline.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/meta_line.h"

namespace quorvane {

namespace {

constexpr size_t HEADLINE_MIN_CHARS = 4;
// A document title at least this long may be a headline cut short; a shorter one that a line
// begins with is the site's name ("胜利小学" in "胜利小学欢迎您！").
constexpr size_t CUT_TITLE_MIN = 16;
constexpr size_t NEAR_META_LINES = 4;
constexpr size_t FAR_META_LINES = 8;
// A headline broken over at most this many lines.
constexpr size_t MAX_HEADLINE_LINES = 3;
// Below this a candidate has no evidence worth more than the document title.
constexpr int ACCEPT_SCORE = 50;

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
  if (line.emphasised) score += 10;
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
    if (lines[k].meta) return true;
  }
  return false;
}

// Two parts of a headline broken by a line break: Chinese text joins without a space.
std::string join_broken_line(const std::string& first, const std::string& second) {
  const bool ascii_edge = (!first.empty() && static_cast<unsigned char>(first.back()) < 0x80) ||
                          (!second.empty() && static_cast<unsigned char>(second.front()) < 0x80);
  return ascii_edge ? first + " " + second : first + second;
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
  return "line";
}

// A headline from the document title alone: its first part that is not a frame text (sites
// put the headline first, then the column and the site).
HeadlineFinding from_document_title(std::string_view document_title, const FrameTexts& frame) {
  const std::vector<std::string> parts = title_parts(document_title);
  std::string best;
  for (const std::string& part : parts) {
    if (frame_penalty(frame, without_space(part), nullptr) < 0 ||
        cp_length(part) < HEADLINE_MIN_CHARS) {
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
  bool cut = false;
  const std::u32string stem = spaceless(link_text_stem(link_text, cut)).chars;

  HeadlineFinding best;
  int best_score = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    if (line.in_chrome || line.hidden || line.chars > BODY_LINE_CHARS) continue;
    const int structure = structure_score(line);
    // A heading may link to its own page (blogs do); other link lines are navigation.
    if (line.mostly_link() && structure == 0) continue;
    // A long headline broken over lines of one block in one style reads as one headline.
    std::string joined = line.text;
    for (size_t last = i; last < lines.size() && last < i + MAX_HEADLINE_LINES; ++last) {
      if (last > i) {
        const PageLine& next = lines[last];
        if (next.block != line.block || structure_score(next) != structure || structure == 0 ||
            next.mostly_link() != line.mostly_link()) {
          break;
        }
        joined = join_broken_line(joined, next.text);
        if (cp_length(joined) > BODY_LINE_CHARS) break;
      }
      const std::string text = headline_form(joined);
      const std::u32string chars = spaceless(text).chars;
      if (chars.size() < HEADLINE_MIN_CHARS) continue;
      Scored scored;
      if (structure > 0) add(scored, structure, structure_name(line));
      const TitleRelation relation = relation_to_title(title, chars);
      if (relation.score > 0) add(scored, relation.score, relation.evidence);
      if (stem.size() >= HEADLINE_MIN_CHARS &&
          (chars == stem || (cut && chars.starts_with(stem)))) {
        add(scored, 100, "link text");
      }
      if (scored.score == 0) continue;  // a plain line with no evidence at all
      if (last + 1 < lines.size() && lines[last + 1].meta) {
        add(scored, 45, "right above the meta line");
      } else if (near_meta_line(lines, last, NEAR_META_LINES)) {
        add(scored, 40, "above the meta line");
      } else if (near_meta_line(lines, last, FAR_META_LINES)) {
        add(scored, 20, "near the meta line");
      }
      add(scored, frame_penalty(frame, to_utf8(chars), &line), "");
      if (line.mostly_link()) add(scored, -15, "");
      // A line that is itself a dated meta line is no headline.
      if (line.meta && relation.score == 0) continue;
      add(scored, static_cast<int>(std::min<size_t>(chars.size(), 40) / 4), "");
      if (scored.score > best_score) {
        best_score = scored.score;
        best = {text, scored.evidence, last};
      }
    }
  }
  if (best_score >= ACCEPT_SCORE) return completed_from_title(best, document_title);

  if (!cut && stem.size() >= HEADLINE_MIN_CHARS) {
    return {trim_space(link_text), "link text", SIZE_MAX};
  }
  HeadlineFinding from_title = from_document_title(document_title, frame);
  if (!from_title.text.empty()) return from_title;
  return best;
}

}  // namespace quorvane
