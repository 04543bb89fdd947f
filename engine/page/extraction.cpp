/*
 * Finds an article page's title, date and view count by fixed selectors, patterns and scores.
 * Title and date each take the first acceptable hit in a set order of places. The view count is a
 * contest instead: texts around the title, in meta blocks and in single lines are gathered with a
 * base score for their place, each is matched against the view patterns, and the highest total
 * wins. When no gathered text yields a number, the patterns run over the start of the whole page
 * text.
 */
#include "engine/page/extraction.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

// The order is pick_title's preference. TITLE_SELECTOR_LIST repeats the same selectors for the
// search by document order, so a change here belongs there too.
const std::array<std::string_view, 6> TITLE_SELECTORS = {
    "h1", ".title", ".arti_title", ".article-title", ".Article_Title", "#title"};

const std::array<std::string_view, 17> META_SELECTORS = {".info",
                                                         ".meta",
                                                         ".article-info",
                                                         ".arti_metas",
                                                         ".arti_info",
                                                         ".detail-info",
                                                         ".Article_PublishDate",
                                                         ".Article_Info",
                                                         ".news_meta",
                                                         ".content-info",
                                                         ".source",
                                                         ".ly",
                                                         ".infobar",
                                                         ".sub-title",
                                                         ".titbar",
                                                         ".article-subtitle",
                                                         ".author"};

// These words decide which texts become candidates at all. A new word in VIEW_PATTERNS needs an
// entry here too, or it is found near the title only beside one of these.
const std::array<std::string_view, 5> VIEW_KEYWORDS = {"浏览", "点击", "阅读", "访问", "查看"};

// The first group of each pattern must be the digit run, because extract_view_info returns that
// group as the value.
const std::array<std::string_view, 5> VIEW_PATTERNS = {
    R"((?:浏览(?:次数|量|数)?|点击(?:次数|量|数)?|阅读(?:次数|量|数)?|访问(?:次数|量|数)?|查看次数)\s*[:：]?\s*(\d+))",
    R"(已?浏览\s*(\d+)\s*次)", R"(hits?\s*[:=]\s*(\d+))", R"(click(?:Count)?\s*[:=]\s*(\d+))",
    R"(views?\s*[:=]\s*(\d+))"};

namespace {

// The title selectors as one list: the earliest element matching any of them.
constexpr std::string_view TITLE_SELECTOR_LIST =
    "h1, .title, .arti_title, .article-title, .Article_Title, #title";

constexpr size_t TITLE_MIN = 4;
constexpr size_t TITLE_MAX = 120;
constexpr size_t DATE_TEXT_LIMIT = 4000;
constexpr size_t VIEW_TEXT_LIMIT = 4000;
constexpr size_t CANDIDATE_MAX = 300;
constexpr size_t LINE_LENGTH_MIN = 4;
constexpr size_t LINE_LENGTH_MAX = 120;
constexpr size_t PARENT_CHILDREN_OFFERED = 12;
constexpr size_t FOLLOWING_ELEMENTS_OFFERED = 8;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Compiled at the first call and kept for later ones, in the order of VIEW_PATTERNS.
const std::vector<Regex>& view_patterns() {
  static const std::vector<Regex> compiled = [] {
    std::vector<Regex> out;
    for (std::string_view pattern : VIEW_PATTERNS) out.emplace_back(pattern, true);
    return out;
  }();
  return compiled;
}

// Longer words are tested before the shorter ones they contain: "浏览次数" also contains "浏览" and
// would otherwise score 5 instead of 6. Matches of the Latin patterns score 0.
int keyword_score(std::string_view matched) {
  if (contains(matched, "浏览次数")) return 6;
  if (contains(matched, "浏览")) return 5;
  if (contains(matched, "点击")) return 4;
  if (contains(matched, "阅读")) return 3;
  if (contains(matched, "访问") || contains(matched, "查看")) return 2;
  return 0;
}

// Counts the digits of a view count, at most 6, so a longer number wins a close contest but cannot
// outweigh a better keyword.
size_t capped_length(std::string_view value) {
  return std::min<size_t>(cp_length(value), 6);
}

struct ViewTriple {
  long long score;
  std::string value;
  std::string matched;
};

// Equal scores are settled by value and then by matched text, so the choice between different
// matches does not hang on the order of the patterns.
bool greater(const ViewTriple& a, const ViewTriple& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.value != b.value) return cp_less(b.value, a.value);
  return cp_less(b.matched, a.matched);
}

// The candidates of one extract_view_from_soup call: each text taken once, first score stands.
class ViewCandidates {
 public:
  struct Candidate {
    int base;
    std::string text;
  };

  explicit ViewCandidates(const PageTree& page) : page_(page) {}

  void offer(std::string_view raw, int base) {
    // Cleaning only changes whitespace, so the keyword test can come first: most texts fail it.
    if (!contains_view_keyword(raw)) return;
    std::string text = clean_text(raw);
    // An overlong text is refused, not cut. The first offer of a text fixes its base, so the
    // collectors must run from the most telling place to the least.
    if (text.empty() || seen_.contains(text) || cp_length(text) > CANDIDATE_MAX) return;
    seen_.insert(text);
    list_.push_back({base, std::move(text)});
  }

  // A node's text, read no further than can still fit the length limit.
  std::string bounded_text(const PageNode& node) const {
    // The one extra code point lets offer tell a text that was cut off from one that just fits.
    return page_.text_of(node, " ", CANDIDATE_MAX + 1);
  }

  void offer_node(const PageNode& node, int base) { offer(bounded_text(node), base); }

  const std::vector<Candidate>& list() const { return list_; }

 private:
  // Held by reference, so the page must outlive this object.
  const PageTree& page_;
  std::unordered_set<std::string> seen_;
  std::vector<Candidate> list_;
};

// The anchor is the earliest match in the document, with no check of its length, so it can be
// another element than the one pick_title reads. The bases fall from the parent (120) through its
// children (115) to the elements after the anchor (110).
void collect_around_title(const PageTree& page, ViewCandidates& candidates) {
  PageNode anchor = page.select_first(TITLE_SELECTOR_LIST);
  if (!anchor) return;
  PageNode parent = anchor.parent();
  candidates.offer_node(parent, 120);
  std::vector<PageNode> kids = parent.children();
  // Text nodes are children too and use up places in this limit.
  for (size_t i = 0; i < kids.size() && i < PARENT_CHILDREN_OFFERED; ++i) {
    candidates.offer_node(kids[i], 115);
  }
  PageNode next = anchor;
  for (size_t i = 0; i < FOLLOWING_ELEMENTS_OFFERED; ++i) {
    next = next.next_element();
    if (!next) break;
    candidates.offer_node(next, 110);
  }
}

// A block that matches several selectors is offered each time, but the repeats are dropped as
// already seen. With both a date label and an author label a block reaches 90 + 20 + 10 = 120,
// level with the title's parent.
void collect_meta_blocks(const PageTree& page, ViewCandidates& candidates) {
  for (const std::vector<PageNode>& blocks : page.select_each(META_SELECTORS)) {
    for (const PageNode& block : blocks) {
      std::string raw = candidates.bounded_text(block);
      int base = 90;
      if (contains(raw, "发布时间")) base += 20;
      if (contains(raw, "发布者") || contains(raw, "作者")) base += 10;
      candidates.offer(raw, base);
    }
  }
}

// The lines of the page text joined with "\n". Pieces are trimmed, so no line runs across two
// of them: the lines are those of each piece in turn, and a piece without a view word has no
// line worth splitting.
void collect_lines(const PageTree& page, ViewCandidates& candidates) {
  for (std::string_view piece : page.text_pieces()) {
    if (!contains_view_keyword(piece)) continue;
    for (const std::string& line : split_lines(piece)) {
      if (!contains_view_keyword(line)) continue;
      std::string cleaned = clean_text(line);
      size_t length = cp_length(cleaned);
      if (length < LINE_LENGTH_MIN || length > LINE_LENGTH_MAX) continue;
      // A line with both labels starts at 40 + 12 + 20 = 72. Both labels earn points again in
      // extract_view_from_soup when the count is matched after "浏览次数".
      int base = 40;
      if (contains(cleaned, "发布时间")) base += 12;
      if (contains(cleaned, "浏览次数")) base += 20;
      candidates.offer(cleaned, base);
    }
  }
}

// Both date patterns begin with the digits "20", so a text without them holds no date.
std::string date_in(std::string_view text) {
  return contains(text, "20") ? extract_date(text) : std::string();
}

}  // namespace

bool contains_view_keyword(std::string_view text) {
  return std::any_of(VIEW_KEYWORDS.begin(), VIEW_KEYWORDS.end(),
                     [&](std::string_view word) { return contains(text, word); });
}

// Tries the first element of each selector in turn and takes the first whose text has 4 to 120
// code points. A two-character h1 is passed over for the next selector; a second h1 is not tried.
std::string pick_title(const PageTree& page) {
  for (const PageNode& element : page.select_first_each(TITLE_SELECTORS)) {
    if (!element) continue;
    // A title longer than the limit is refused, so the text need not be read much beyond it.
    std::string title = clean_text(page.text_of(element, " ", TITLE_MAX + 1));
    size_t length = cp_length(title);
    if (length >= TITLE_MIN && length <= TITLE_MAX) return title;
  }
  // The last resort has no minimum length, so the result may be short or empty; a long one is cut
  // instead of refused.
  return cp_prefix(clean_text(page.text_of(page.title_element(), " ")), TITLE_MAX);
}

std::string find_meta_date(const PageTree& page) {
  // Looks at any element with the attribute, not just meta elements. All "content" values come
  // before the first "value", and both before the visible text.
  for (std::string_view attribute : {"content", "value"}) {
    for (const PageNode& element : page.with_attribute(attribute)) {
      std::string date = date_in(element.attribute(attribute));
      if (!date.empty()) return date;
    }
  }
  // A prefix holding DATE_TEXT_LIMIT visible code points holds the first DATE_TEXT_LIMIT ones.
  return extract_date(
      cp_prefix(page.text_of(page.document(), " ", DATE_TEXT_LIMIT), DATE_TEXT_LIMIT));
}

// Scores every match of every pattern as keyword score times 100 plus digit count: "浏览次数：1234"
// gives 6 * 100 + 4 = 604, and "点击 99" gives 402.
ViewResult extract_view_info(std::string_view text) {
  const std::string cleaned = clean_text(text);
  if (cleaned.empty()) return {};
  std::optional<ViewTriple> kept;
  for (const Regex& pattern : view_patterns()) {
    for (RegexMatch& match : pattern.find_all(cleaned)) {
      std::string matched = clean_text(match.whole);
      std::string value = match.groups.empty() ? std::string() : std::move(match.groups[0]);
      // Braced initialisers are evaluated left to right, so the score reads matched and value
      // before they are moved. It must stay the first member.
      ViewTriple triple{
          keyword_score(matched) * 100LL + static_cast<long long>(capped_length(value)),
          std::move(value), std::move(matched)};
      if (!kept || greater(triple, *kept)) kept = std::move(triple);
    }
  }
  if (!kept) return {};
  return {std::move(kept->value), std::move(kept->matched)};
}

// Adds the place's base, the label bonuses and the digit count. A title parent reading
// "发布时间：2024-01-01 浏览次数：356" gets 120 + 20 + 20 + 3 = 163.
ViewResult extract_view_from_soup(const PageTree& page) {
  ViewCandidates candidates(page);
  collect_around_title(page, candidates);
  collect_meta_blocks(page, candidates);
  collect_lines(page, candidates);

  std::optional<ViewResult> best;
  long long best_score = 0;
  for (const auto& candidate : candidates.list()) {
    ViewResult found = extract_view_info(candidate.text);
    if (found.value.empty()) continue;
    long long score = candidate.base;
    if (contains(candidate.text, "发布时间")) score += 20;
    if (contains(found.matched_text, "浏览次数")) {
      score += 20;
    } else if (contains(found.matched_text, "浏览")) {
      score += 12;
    }
    score += static_cast<long long>(capped_length(found.value));
    // A strict comparison keeps the earlier candidate on a tie, which favours texts near the
    // title.
    if (!best || score > best_score) {
      best = std::move(found);
      best_score = score;
    }
  }
  if (best) return *best;
  // Here the Latin patterns such as "hits: 12" get their chance on pages where no candidate held a
  // view word with a number.
  std::string page_text = page.text_of(page.document(), " ", VIEW_TEXT_LIMIT + 1);
  return extract_view_info(cp_prefix(clean_text(page_text), VIEW_TEXT_LIMIT));
}

}  // namespace quorvane
