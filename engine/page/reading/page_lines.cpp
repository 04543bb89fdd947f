#include "engine/page/reading/page_lines.h"

#include <algorithm>
#include <array>

#include <gumbo.h>

#include "engine/core/ascii_case.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/page/gumbo_nodes.h"
#include "engine/page/page_links.h"

namespace quorvane {

namespace {

bool is_block_tag(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_MARQUEE:
      return true;
    default:
      return false;
  }
}

int heading_level_of(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_H1:
      return 1;
    case GUMBO_TAG_H2:
      return 2;
    case GUMBO_TAG_H3:
      return 3;
    case GUMBO_TAG_H4:
      return 4;
    case GUMBO_TAG_H5:
      return 5;
    case GUMBO_TAG_H6:
      return 6;
    default:
      return 0;
  }
}

// The words of an element's class and id, lower-cased: "js-article-viewCount side_bar" gives
// js, article, view, count, side, bar. camelCase splits too, so "leftNav" gives left and nav.
std::vector<std::string> name_words(const GumboNode* element) {
  std::vector<std::string> words;
  for (const char* attribute : {"class", "id"}) {
    const std::string raw = attribute_of(element, attribute);
    std::string word;
    auto flush = [&] {
      if (!word.empty()) words.push_back(ascii_lower(word));
      word.clear();
    };
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!alnum) {
        flush();
        continue;
      }
      if (c >= 'A' && c <= 'Z' && i > 0 && raw[i - 1] >= 'a' && raw[i - 1] <= 'z') flush();
      word += c;
    }
    flush();
  }
  return words;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Words that name the frame of a page wherever they stand in a class or id word.
constexpr std::array<std::string_view, 14> CHROME_PARTS = {
    "comment", "nav",    "menu",    "sidebar", "crumb",      "copyright", "recommend",
    "related", "relate", "paihang", "tuijian", "friendlink", "marquee",   "toolbar"};
// Words that name it only as a whole class or id (as parts they occur in article names).
constexpr std::array<std::string_view, 13> CHROME_WORDS = {
    "footer", "side",   "foot", "hot",   "rank",  "top",     "logo",
    "banner", "header", "head", "links", "share", "position"};

// The class and id tokens themselves, lower-cased: "post_header top" gives post_header, top.
std::vector<std::string> name_tokens(const GumboNode* element) {
  std::vector<std::string> tokens;
  for (const char* attribute : {"class", "id"}) {
    std::string token;
    for (char c : attribute_of(element, attribute) + " ") {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        if (!token.empty()) tokens.push_back(ascii_lower(token));
        token.clear();
      } else {
        token += c;
      }
    }
  }
  return tokens;
}

bool chrome_by_name(const GumboNode* element) {
  // "header", "top", "side" name the page's frame only as a whole name: "post_header" and
  // "news_top" are parts of the article.
  for (const std::string& token : name_tokens(element)) {
    for (std::string_view whole : CHROME_WORDS) {
      if (token == whole) return true;
    }
  }
  for (const std::string& word : name_words(element)) {
    for (std::string_view part : CHROME_PARTS) {
      if (contains(word, part)) return true;
    }
    // "leftside", "rside", "sidenews": a word that begins or ends with "side" but is not "inside".
    if ((word.starts_with("side") || word.ends_with("side")) && !word.ends_with("inside")) {
      return true;
    }
  }
  return false;
}

// Most elements carry neither class nor id: nothing to read from their names.
bool has_name(const GumboNode* element) {
  const GumboVector& attributes = element->v.element.attributes;
  return gumbo_get_attribute(&attributes, "class") != nullptr ||
         gumbo_get_attribute(&attributes, "id") != nullptr;
}

bool title_by_name(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (contains(word, "tit") || contains(word, "headline") || word == "bt") return true;
  }
  return false;
}

bool count_by_name(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (contains(word, "view") || contains(word, "click") || word == "hits" || word == "hit" ||
        contains(word, "visit")) {
      return true;
    }
  }
  return false;
}

// A link to a site's front page: its root, or the index page of the root or of a folder
// above ("../../index.htm", "Default.aspx", "https://www.x.edu.cn/").
bool links_front_page(const GumboNode* element) {
  std::string href = ascii_lower(trim_space(attribute_of(element, "href")));
  if (const size_t scheme = href.find("://"); scheme != std::string::npos) {
    const size_t path = href.find('/', scheme + 3);
    href = path == std::string::npos ? "/" : href.substr(path);
  }
  size_t at = 0;
  while (href.compare(at, 3, "../") == 0) at += 3;
  if (href.compare(at, 2, "./") == 0) at += 2;
  if (at == 0 && href.starts_with('/')) at = 1;
  if (at == 0) return false;  // "" or a page of this folder
  const std::string_view rest = std::string_view(href).substr(at);
  return rest.empty() || rest.starts_with("index.") || rest.starts_with("default.");
}

// Subtitles are named "subtitle", "sub_title", "fbt" (fu biaoti) and the like.
bool subtitle_by_name(const std::vector<std::string>& words) {
  bool sub = false;
  bool title = false;
  for (const std::string& word : words) {
    if (word == "subtitle" || word == "subhead" || word == "fbt" || word == "futi" ||
        word == "fubiaoti") {
      return true;
    }
    sub = sub || word == "sub" || word == "vice";
    title = title || word == "title" || word == "tit" || word == "bt";
  }
  return sub && title;
}

// The number that starts `text` ("20.5px" gives 20.5), 0 when none.
double leading_number(std::string_view text) {
  double value = 0;
  double scale = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  return value;
}

// A font size that stands out from body text, which editors set up to 16px or 16pt.
bool large_font_size(std::string_view value) {
  const double number = leading_number(value);
  size_t unit = 0;
  while (unit < value.size() &&
         ((value[unit] >= '0' && value[unit] <= '9') || value[unit] == '.')) {
    ++unit;
  }
  const std::string_view rest = value.substr(unit);
  if (rest.starts_with("px")) return number >= 20;
  if (rest.starts_with("pt")) return number >= 18;
  if (rest.starts_with("em") || rest.starts_with("rem")) return number >= 1.4;
  return rest.starts_with("x-large") || rest.starts_with("xx-large");
}

// Text a person sees set apart by the element's own style: bold, or a large font.
bool styled_by_markup(const GumboNode* element) {
  if (element->v.element.tag == GUMBO_TAG_FONT) {
    // Sizes 1 to 7, the page's text being 3.
    const std::string size = without_space(attribute_of(element, "size"));
    if (size.starts_with('+')) return leading_number(size.substr(1)) >= 1;
    if (leading_number(size) >= 4) return true;
  }
  const std::string style = without_space(ascii_lower(attribute_of(element, "style")));
  if (style.empty()) return false;
  if (const size_t at = style.find("font-weight:"); at != std::string::npos) {
    const std::string_view weight = std::string_view(style).substr(at + 12);
    if (weight.starts_with("bold") || leading_number(weight) >= 600) return true;
  }
  if (const size_t at = style.find("font-size:"); at != std::string::npos) {
    if (large_font_size(std::string_view(style).substr(at + 10))) return true;
  }
  return false;
}

bool hidden_by_style(const GumboNode* element) {
  if (gumbo_get_attribute(&element->v.element.attributes, "hidden") != nullptr) return true;
  const std::string style = without_space(ascii_lower(attribute_of(element, "style")));
  return contains(style, "display:none") || contains(style, "visibility:hidden");
}

// How deep a page-level header or footer may sit below body.
constexpr int FRAME_DEPTH = 3;

int depth_below_body(const GumboNode* node) {
  int depth = 0;
  for (const GumboNode* up = node->parent; up != nullptr; up = up->parent) {
    if (is_element_node(up) && up->v.element.tag == GUMBO_TAG_BODY) return depth;
    ++depth;
  }
  return depth;
}

bool inside_article(const GumboNode* node) {
  for (const GumboNode* up = node->parent; up != nullptr; up = up->parent) {
    if (is_element_node(up) &&
        (up->v.element.tag == GUMBO_TAG_ARTICLE || up->v.element.tag == GUMBO_TAG_MAIN)) {
      return true;
    }
  }
  return false;
}

size_t visible_chars(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    if (!is_space(next_code_point(text, i))) ++count;
  }
  return count;
}

// What an open element passes on to the text inside it.
struct Context {
  bool chrome = false;
  bool hidden = false;
  int link_depth = 0;
  bool home = false;  // inside a link to a site's front page
  bool self = false;  // inside a link to the page itself
  int bold_depth = 0;
  int styled_depth = 0;
  int heading = 0;
  int title_budget = 0;  // levels below a title-named element that still count as marked
  const GumboNode* title_node = nullptr;  // the outermost title-named element within the budget
  int count_budget = 0;                   // the same for an element named as a view count
  int sub_budget = 0;                     // the same for an element named as a subtitle
};

class LineBuilder {
 public:
  void add_piece(std::string_view piece, const Context& context, const GumboNode* block) {
    if (pieces_.empty()) {
      first_context_ = context;
      block_ = block;
    }
    const size_t chars = visible_chars(piece);
    chars_ += chars;
    if (context.home) home_chars_ += chars;
    if (context.self) self_pieces_.emplace_back(piece);
    if (context.link_depth > 0) {
      link_chars_ += chars;
    } else {
      plain_pieces_.emplace_back(piece);
    }
    if (context.bold_depth > 0) bold_chars_ += chars;
    if (context.styled_depth > 0) styled_chars_ += chars;
    if (context.title_budget > 0) {
      title_marked_ = true;
      if (title_block_ == nullptr) title_block_ = context.title_node;
    }
    if (context.count_budget > 0) count_named_ = true;
    if (context.sub_budget > 0) sub_named_ = true;
    pieces_.emplace_back(piece);
  }

  void flush(std::vector<PageLine>& lines) {
    if (pieces_.empty()) return;
    PageLine line;
    line.text = joined(pieces_);
    line.plain_text = link_chars_ == 0 ? line.text : joined(plain_pieces_);
    line.chars = chars_;
    line.link_chars = link_chars_;
    line.block = PageNode(block_);
    line.heading_level = first_context_.heading;
    line.title_marked = title_marked_;
    line.emphasised = bold_chars_ == chars_;
    line.styled = styled_chars_ == chars_;
    line.title_block = PageNode(title_block_);
    line.sub_named = sub_named_;
    line.home_link = home_chars_ * 2 > chars_;
    line.in_chrome = first_context_.chrome;
    line.hidden = first_context_.hidden;
    line.count_named = count_named_;
    if (!self_pieces_.empty()) line.self_text = joined(self_pieces_);
    if (chars_ > 0) lines.push_back(std::move(line));
    pieces_.clear();
    plain_pieces_.clear();
    self_pieces_.clear();
    chars_ = link_chars_ = bold_chars_ = styled_chars_ = home_chars_ = 0;
    title_marked_ = count_named_ = sub_named_ = false;
    title_block_ = nullptr;
  }

 private:
  static std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
      if (!out.empty()) out += ' ';
      out += piece;
    }
    return clean_text(out);
  }

  std::vector<std::string> pieces_;
  std::vector<std::string> plain_pieces_;  // the pieces outside links
  std::vector<std::string> self_pieces_;   // the pieces inside links to the page itself
  Context first_context_;
  const GumboNode* block_ = nullptr;
  size_t chars_ = 0;
  size_t link_chars_ = 0;
  size_t bold_chars_ = 0;
  size_t styled_chars_ = 0;
  size_t home_chars_ = 0;
  bool title_marked_ = false;
  const GumboNode* title_block_ = nullptr;
  bool count_named_ = false;
  bool sub_named_ = false;
};

// A title-named block holds a title only when it is short: a post container named
// "diary_title_box" holds the whole post.
constexpr size_t TITLE_BLOCK_CHARS = 200;

// An address as links to a page are compared: without its fragment.
std::string without_fragment(std::string address) {
  if (const size_t hash = address.find('#'); hash != std::string::npos) address.erase(hash);
  return address;
}

// A link to the page itself (`own_address` without its fragment, "" when unknown): blogs and
// some news systems link an article's headline so.
bool links_itself(const GumboNode* element, const std::string& own_address) {
  if (own_address.empty()) return false;
  const std::string href = trim_space(attribute_of(element, "href"));
  if (href.empty() || href.starts_with('#') || ascii_lower(href).starts_with("javascript:")) {
    return false;
  }
  return without_fragment(resolve_reference(own_address, href)) == own_address;
}

Context enter(const GumboNode* element, const Context& outer, const std::string& own_address) {
  Context inner = outer;
  const GumboTag tag = element->v.element.tag;
  if (!inner.chrome) inner.chrome = is_chrome_element(PageNode(element));
  if (!inner.hidden) inner.hidden = hidden_by_style(element);
  // An `a` without href is a named anchor, often left unclosed around a whole page.
  if (tag == GUMBO_TAG_A &&
      gumbo_get_attribute(&element->v.element.attributes, "href") != nullptr) {
    ++inner.link_depth;
    inner.home = links_front_page(element);
    inner.self = links_itself(element, own_address);
  }
  if (tag == GUMBO_TAG_B || tag == GUMBO_TAG_STRONG) ++inner.bold_depth;
  if (styled_by_markup(element)) ++inner.styled_depth;
  if (int level = heading_level_of(tag); level > 0) inner.heading = level;
  const std::vector<std::string> words =
      has_name(element) ? name_words(element) : std::vector<std::string>();
  // The length test walks the element's text only as far as the limit.
  if (title_by_name(words) && visible_chars(PageNode(element).text_prefix(
                                  "", TITLE_BLOCK_CHARS + 1)) <= TITLE_BLOCK_CHARS) {
    // Nested title names ("title" around "title1", "title2") make one title block.
    if (inner.title_budget == 0) inner.title_node = element;
    inner.title_budget = 3;
  } else if (inner.title_budget > 0) {
    --inner.title_budget;
  }
  if (inner.title_budget == 0) inner.title_node = nullptr;
  if (count_by_name(words)) {
    inner.count_budget = 2;
  } else if (inner.count_budget > 0) {
    --inner.count_budget;
  }
  if (subtitle_by_name(words)) {
    inner.sub_budget = 2;
  } else if (inner.sub_budget > 0) {
    --inner.sub_budget;
  }
  return inner;
}

}  // namespace

std::string without_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (!is_space(next_code_point(text, i))) out.append(text.substr(start, i - start));
  }
  return out;
}

bool is_chrome_element(const PageNode& element) {
  if (!element.is_element()) return false;
  const GumboNode* node = element.raw();
  switch (node->v.element.tag) {
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_SELECT:
      return true;
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
      // The page's header and footer sit near the top of the tree; an article's own header
      // (its headline) and footer (its details) sit inside the content.
      return !inside_article(node) && depth_below_body(node) <= FRAME_DEPTH;
    default:
      return has_name(node) && chrome_by_name(node);
  }
}

std::vector<PageLine> page_lines(const PageTree& page, std::string_view own_address) {
  // A file read without its address has no links to itself.
  const std::string own = own_address.find("://") == std::string_view::npos
                              ? std::string()
                              : without_fragment(std::string(own_address));
  std::vector<PageLine> lines;
  LineBuilder builder;
  struct Frame {
    const GumboNode* node;
    size_t next_child;
    Context context;
    const GumboNode* block;  // the innermost block element open here
    bool breaks;             // whether the element starts and ends a line
  };
  const GumboNode* document = page.document().raw();
  std::vector<Frame> stack{{document, 0, Context{}, document, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const GumboVector* kids = child_vector(top.node);
    if (kids == nullptr || top.next_child >= kids->length) {
      if (top.breaks) builder.flush(lines);
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(kids->data[top.next_child++]);
    if (is_text_node(child)) {
      const std::string piece = trim_space(child->v.text.text);
      if (!piece.empty()) builder.add_piece(piece, top.context, top.block);
      continue;
    }
    if (!is_element_node(child) || hides_text(child)) continue;
    // The document title is read apart, wherever a broken page puts it.
    if (child->v.element.tag == GUMBO_TAG_HEAD || child->v.element.tag == GUMBO_TAG_TITLE) continue;
    // A heading reads as one line even when its parts sit in blocks of their own.
    const bool block = is_block_tag(child->v.element.tag) && top.context.heading == 0;
    if (block) builder.flush(lines);
    Context inner = enter(child, top.context, own);
    const GumboNode* inner_block = block ? child : top.block;
    stack.push_back({child, 0, inner, inner_block, block});
  }
  builder.flush(lines);
  return lines;
}

}  // namespace quorvane
