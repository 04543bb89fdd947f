#include "engine/page/forwarding.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/page/page_links.h"
#include "engine/page/uri_reference.h"

namespace quorvane {

namespace {

// A refresh that waits longer is a page that reloads itself now and then, not a way in.
constexpr unsigned long MAX_REFRESH_DELAY = 10;
// A forwarding page shows a line of text and perhaps a "click here" link; more is a real page.
constexpr size_t THIN_TEXT_LIMIT = 200;
constexpr size_t THIN_LINK_LIMIT = 3;
// Strings run by setTimeout("...") are read as scripts too, this many levels deep.
constexpr int MAX_SCRIPT_NESTING = 2;
constexpr int MAX_FRAMESET_NESTING = 16;

bool is_in(std::string_view value, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// One spelling per page: no fragment, scheme and host lower-cased, an empty path as "/".
std::string page_key(std::string_view address) {
  UriParts parts = split_uri(address);
  parts.fragment.reset();
  if (parts.scheme) parts.scheme = ascii_lower(*parts.scheme);
  if (parts.authority) {
    parts.authority = ascii_lower(*parts.authority);
    if (parts.path.empty()) parts.path.assign(1, '/');
  }
  return compose_uri(parts);
}

// The reference resolved, when it leads to another http(s) page.
std::optional<std::string> target_of(std::string_view reference, const std::string& page_address) {
  const std::string ref = trim_space(reference);
  if (ref.empty() || ref.front() == '#') return std::nullopt;
  std::string address = resolve_reference(page_address, ref);
  const std::optional<std::string> scheme = split_uri(address).scheme;
  if (!scheme || !(equals_ignoring_ascii_case(*scheme, "http") ||
                   equals_ignoring_ascii_case(*scheme, "https"))) {
    return std::nullopt;  // javascript:, about:blank, mailto: ...
  }
  if (page_key(address) == page_key(page_address)) return std::nullopt;
  return address;
}

bool has_ancestor(const PageNode& node, std::string_view tag) {
  for (PageNode up = node.parent(); up && up.is_element(); up = up.parent()) {
    if (up.tag_name() == tag) return true;
  }
  return false;
}

// ---- <meta http-equiv="refresh">

struct Refresh {
  unsigned long delay;
  std::string reference;  // "" when the page reloads itself
};

// Read as browsers read it: "5", "0;url=a", "0; URL = 'a'", "0 url=a", "1.5,url=a".
std::optional<Refresh> parse_refresh(std::string_view content) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < content.size() && is_ascii_space(content[i])) ++i;
  };
  skip_space();
  unsigned long delay = 0;
  const size_t digits = i;
  for (; i < content.size() && is_digit(content[i]); ++i) {
    delay = std::min(delay * 10 + static_cast<unsigned long>(content[i] - '0'), 1000000UL);
  }
  if (i == digits && (i == content.size() || content[i] != '.')) return std::nullopt;
  while (i < content.size() && (is_digit(content[i]) || content[i] == '.')) ++i;
  skip_space();
  if (i < content.size() && (content[i] == ';' || content[i] == ',')) ++i;
  skip_space();
  std::string_view rest = content.substr(i);
  if (starts_with_ascii_nocase(rest, "url")) {
    size_t j = 3;
    while (j < rest.size() && is_ascii_space(rest[j])) ++j;
    if (j < rest.size() && rest[j] == '=') {
      ++j;
      while (j < rest.size() && is_ascii_space(rest[j])) ++j;
      rest.remove_prefix(j);
    }
  }
  if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
    const char quote = rest.front();
    rest.remove_prefix(1);
    rest = rest.substr(0, rest.find(quote));
  }
  return Refresh{delay, std::string(rest)};
}

struct RefreshTarget {
  unsigned long delay;
  std::string address;
};

// The first refresh to another page within the delay limit, wherever the meta sits (broken
// markup puts it in the body). One inside <noscript> is for browsers without script: not ours.
std::optional<RefreshTarget> refresh_target(const PageTree& page, const std::string& address) {
  for (const PageNode& meta : page.select("meta")) {
    if (!equals_ignoring_ascii_case(trim_space(meta.attribute("http-equiv")), "refresh")) continue;
    if (has_ancestor(meta, "noscript")) continue;
    const std::optional<Refresh> refresh = parse_refresh(meta.attribute("content"));
    if (!refresh || refresh->delay > MAX_REFRESH_DELAY) continue;
    if (auto target = target_of(refresh->reference, address)) {
      return RefreshTarget{refresh->delay, std::move(*target)};
    }
  }
  return std::nullopt;
}

// ---- <frameset>

// A desktop window, to weigh fixed sizes against "*" and percentages.
constexpr double WINDOW_HEIGHT = 800;
constexpr double WINDOW_WIDTH = 1280;

std::vector<std::string_view> split_list(std::string_view list) {
  std::vector<std::string_view> out;
  if (trim_space(list).empty()) return out;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string_view::npos; start = comma + 1) {
    out.push_back(list.substr(start, comma - start));
  }
  out.push_back(list.substr(start));
  return out;
}

// The extent each of the first `parts` entries of a rows/cols list ("80", "20%", "*", "3*") gets:
// fixed sizes and percentages first, the rest shared by the relative ones by weight.
std::vector<double> layout(const std::vector<std::string_view>& entries, size_t parts,
                           double extent) {
  enum class Unit { fixed, percent, relative };
  std::vector<std::pair<Unit, double>> sizes;
  for (std::string_view entry : entries) {
    const std::string text = trim_space(entry);
    size_t i = 0;
    while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) ++i;
    const double number = i == 0 ? 0 : std::atof(text.substr(0, i).c_str());
    const std::string_view unit = std::string_view(text).substr(i);
    if (unit.find('*') != std::string_view::npos || text.empty()) {
      sizes.emplace_back(Unit::relative, i == 0 ? 1 : number);
    } else if (unit.find('%') != std::string_view::npos) {
      sizes.emplace_back(Unit::percent, number * extent / 100);
    } else {
      sizes.emplace_back(Unit::fixed, number);
    }
  }
  double taken = 0, weights = 0;
  for (const auto& [unit, value] : sizes) (unit == Unit::relative ? weights : taken) += value;
  const double rest = std::max(0.0, extent - taken);
  std::vector<double> out(parts, 0.0);  // parts beyond the list are not shown
  for (size_t k = 0; k < parts && k < sizes.size(); ++k) {
    const auto& [unit, value] = sizes[k];
    out[k] = unit != Unit::relative ? value : weights > 0 ? rest * value / weights : 0;
  }
  return out;
}

// The frame a frameset shows largest, or a null node when its sizes do not tell.
PageNode largest_frame(const PageNode& frameset, int nesting) {
  std::vector<PageNode> parts;
  for (const PageNode& child : frameset.children()) {
    if (child.tag_name() == "frame" || child.tag_name() == "frameset") parts.push_back(child);
  }
  if (parts.empty()) return {};
  const std::string rows_attribute = frameset.attribute("rows");
  const std::string cols_attribute = frameset.attribute("cols");
  const auto rows = split_list(rows_attribute);
  const auto cols = split_list(cols_attribute);
  std::vector<double> shares;
  if (rows.size() > 1 && cols.size() > 1) return {};  // a grid: no one main cell
  if (rows.size() > 1) {
    shares = layout(rows, parts.size(), WINDOW_HEIGHT);
  } else if (cols.size() > 1) {
    shares = layout(cols, parts.size(), WINDOW_WIDTH);
  } else if (parts.size() == 1) {
    shares = {1};
  } else {
    return {};
  }
  const size_t best = std::max_element(shares.begin(), shares.end()) - shares.begin();
  for (size_t k = 0; k < shares.size(); ++k) {
    if (k != best && shares[k] >= shares[best] - 1) return {};  // a tie
  }
  if (shares[best] <= 0) return {};
  if (parts[best].tag_name() == "frame") return parts[best];
  return nesting < MAX_FRAMESET_NESTING ? largest_frame(parts[best], nesting + 1) : PageNode();
}

std::optional<std::string> frameset_target(const PageTree& page, const std::string& address) {
  const PageNode frameset = page.select_first("frameset");
  if (!frameset) return std::nullopt;
  if (const PageNode frame = largest_frame(frameset, 0)) {
    if (auto target = target_of(frame.attribute("src"), address)) return target;
  }
  const std::vector<PageNode> frames = page.select("frame");
  for (const PageNode& frame : frames) {
    for (const char* attribute : {"name", "id"}) {
      const std::string name = ascii_lower(trim_space(frame.attribute(attribute)));
      if (!is_in(name, {"main", "mainframe", "main_frame", "content", "contentframe"})) continue;
      if (auto target = target_of(frame.attribute("src"), address)) return target;
    }
  }
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    if (auto target = target_of(frame->attribute("src"), address)) return target;
  }
  return std::nullopt;
}

// ---- what the body shows

// The value of a CSS property in a style attribute (the last declaration wins), lower-cased,
// spaces removed; "" when absent.
std::string css_value(std::string_view style, std::string_view property) {
  std::string found;
  size_t start = 0;
  while (start <= style.size()) {
    size_t end = style.find(';', start);
    if (end == std::string_view::npos) end = style.size();
    const std::string_view declaration = style.substr(start, end - start);
    const size_t colon = declaration.find(':');
    if (colon != std::string_view::npos &&
        equals_ignoring_ascii_case(trim_space(declaration.substr(0, colon)), property)) {
      found.clear();
      for (char c : declaration.substr(colon + 1)) {
        if (!is_ascii_space(c)) found.push_back(ascii_lower(c));
      }
    }
    start = end + 1;
  }
  return found;
}

// A width or height as the style or else the attribute gives it, lower-cased without spaces.
std::string size_of(const PageNode& element, std::string_view dimension) {
  std::string value = css_value(element.attribute("style"), dimension);
  if (value.empty()) value = ascii_lower(trim_space(element.attribute(dimension)));
  if (const size_t important = value.find("!important"); important != std::string::npos) {
    value.erase(important);
  }
  return value;
}

bool is_zero_size(std::string_view size) {
  size_t i = 0;
  while (i < size.size() && (is_digit(size[i]) || size[i] == '.')) ++i;
  return i > 0 && size.substr(0, i).find_first_not_of("0.") == std::string_view::npos;
}

// Counters, trackers and placeholders hide their iframes.
bool is_hidden_frame(const PageNode& iframe) {
  if (iframe.has_attribute("hidden")) return true;
  const std::string style = iframe.attribute("style");
  return css_value(style, "display") == "none" || css_value(style, "visibility") == "hidden" ||
         is_zero_size(size_of(iframe, "width")) || is_zero_size(size_of(iframe, "height"));
}

bool fills_window(const PageNode& iframe) {
  const std::string width = size_of(iframe, "width");
  const std::string height = size_of(iframe, "height");
  return (width == "100%" || width == "100vw") && (height == "100%" || height == "100vh");
}

// What the body shows, counted until it is plainly a full page.
struct BodyShape {
  size_t visible = 0;             // code points of text outside scripts and iframes, not whitespace
  size_t links = 0;               // a elements with href
  size_t media = 0;               // images, players, form fields
  std::vector<PageNode> iframes;  // those not hidden

  bool thin() const { return visible < THIN_TEXT_LIMIT && links <= THIN_LINK_LIMIT; }
};

BodyShape body_shape(const PageTree& page) {
  BodyShape shape;
  PageNode body = page.select_first("body");
  std::vector<PageNode> stack{body ? body : page.document()};
  while (!stack.empty() && shape.thin()) {
    const PageNode node = stack.back();
    stack.pop_back();
    if (node.is_text()) {
      const std::string text = node.text("");
      for (size_t i = 0; i < text.size();) {
        if (!is_space(next_code_point(text, i))) ++shape.visible;
      }
      continue;
    }
    const std::string tag = node.tag_name();
    if (is_in(tag, {"script", "style", "template", "noscript", "noframes"})) continue;
    if (tag == "iframe") {
      if (!is_hidden_frame(node)) shape.iframes.push_back(node);
      continue;  // its fallback text is not shown
    }
    if (tag == "a" && node.has_attribute("href")) ++shape.links;
    if (is_in(tag, {"img", "video", "embed", "object", "canvas", "input", "select", "textarea"})) {
      ++shape.media;
    }
    std::vector<PageNode> children = node.children();
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return shape;
}

// An iframe that fills the window of an otherwise thin page, or that is all the body holds.
// One inside a real page (a video, a map) is no forward.
std::optional<std::string> iframe_target(const BodyShape& shape, const std::string& address) {
  if (!shape.thin() || shape.iframes.size() != 1) return std::nullopt;
  const PageNode& iframe = shape.iframes.front();
  const bool alone = shape.visible == 0 && shape.links == 0 && shape.media == 0;
  if (!alone && !fills_window(iframe)) return std::nullopt;
  return target_of(iframe.attribute("src"), address);
}

// ---- scripts

struct Token {
  enum class Kind { name, text, punct, other };  // text: a plain string literal
  Kind kind;
  std::string value;
  bool line_before = false;  // a line break before it: where a statement may end

  bool is(Kind k, std::string_view v = {}) const { return kind == k && (v.empty() || value == v); }
};
using Kind = Token::Kind;

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// A "/" starts a regular expression literal after these (`/Mobile/.test(...)`), else a division.
bool regex_may_follow(const std::vector<Token>& tokens) {
  if (tokens.empty()) return true;
  const Token& last = tokens.back();
  if (last.kind == Kind::punct) return last.value != ")" && last.value != "]";
  return last.kind == Kind::name &&
         is_in(last.value, {"return", "typeof", "case", "do", "else", "in", "of", "new", "delete",
                            "void", "throw", "instanceof"});
}

// The script's tokens; comments dropped, string literals decoded. A literal with `${}` or
// escapes that stand for other characters is no plain address: kind other.
std::vector<Token> tokenize(std::string_view js) {
  static constexpr std::array<std::string_view, 24> OPERATORS = {
      "===", "!==", "...", "**=", "==", "!=", "<=", ">=", "&&", "||", "??", "=>",
      "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "++", "--", "<<", ">>"};
  std::vector<Token> out;
  bool line = false;
  size_t i = 0;
  auto starts = [&](std::string_view s) { return js.substr(i, s.size()) == s; };
  while (i < js.size()) {
    const char c = js[i];
    if (c == '\n' || c == '\r') {
      line = true;
      ++i;
      continue;
    }
    if (is_ascii_space(c) || c == '\v') {
      ++i;
      continue;
    }
    // "<!--" and a "-->" opening a line are line comments, as in old pages' script hiding.
    if (starts("//") || starts("<!--") || ((line || out.empty()) && starts("-->"))) {
      i = std::min(js.size(), js.find('\n', i));
      continue;
    }
    if (starts("/*")) {
      const size_t end = js.find("*/", i + 2);
      const size_t stop = end == std::string_view::npos ? js.size() : end + 2;
      if (js.substr(i, stop - i).find('\n') != std::string_view::npos) line = true;
      i = stop;
      continue;
    }
    Token token{Kind::punct, "", line};
    line = false;
    if (c == '"' || c == '\'' || c == '`') {
      token.kind = Kind::text;
      for (++i; i < js.size() && js[i] != c; ++i) {
        if (js[i] == '\\' && i + 1 < js.size()) {
          const char escaped = js[++i];
          if (escaped == 'x' || escaped == 'u' || is_digit(escaped)) token.kind = Kind::other;
          // Control characters and line continuations are dropped, as from an href.
          if (std::string_view("nrtbfv\n\r").find(escaped) == std::string_view::npos) {
            token.value.push_back(escaped);
          }
          continue;
        }
        if (c != '`' && js[i] == '\n') break;  // unterminated
        if (c == '`' && js[i] == '$' && i + 1 < js.size() && js[i + 1] == '{') {
          token.kind = Kind::other;
        }
        token.value.push_back(js[i]);
      }
      if (i < js.size() && js[i] == c) ++i;
    } else if (c == '/' && regex_may_follow(out)) {
      token.kind = Kind::other;
      bool in_class = false;
      for (++i; i < js.size() && js[i] != '\n'; ++i) {
        if (js[i] == '\\') {
          ++i;
        } else if (js[i] == '[') {
          in_class = true;
        } else if (js[i] == ']') {
          in_class = false;
        } else if (js[i] == '/' && !in_class) {
          ++i;
          break;
        }
      }
      while (i < js.size() && is_name_char(js[i])) ++i;  // flags
    } else if (is_name_char(c)) {
      token.kind = is_digit(c) ? Kind::other : Kind::name;
      const size_t start = i;
      while (i < js.size() && (is_name_char(js[i]) || (is_digit(c) && js[i] == '.'))) ++i;
      token.value = std::string(js.substr(start, i - start));
    } else {
      const auto op = std::find_if(OPERATORS.begin(), OPERATORS.end(),
                                   [&](std::string_view o) { return starts(o); });
      token.value = op != OPERATORS.end() ? std::string(*op) : std::string(1, c);
      i += token.value.size();
    }
    out.push_back(std::move(token));
  }
  return out;
}

// Whether a function beginning at token `start` (`function`, or an arrow's parameters) runs as
// the page loads: a load or ready handler, a setTimeout callback, or a function called in place.
bool runs_at_load(const std::vector<Token>& t, size_t start) {
  if (start == 0) return false;  // a declaration: runs when something calls it
  const Token& before = t[start - 1];
  if (before.is(Kind::punct, "=")) {
    return start >= 2 && t[start - 2].kind == Kind::name &&
           equals_ignoring_ascii_case(t[start - 2].value, "onload");
  }
  if (before.is(Kind::punct, "(")) {
    if (start < 2) return true;
    const Token& callee = t[start - 2];
    if (callee.kind == Kind::name)
      return is_in(callee.value, {"setTimeout", "ready", "$", "jQuery"});
    return !callee.is(Kind::punct, ")") && !callee.is(Kind::punct, "]");  // (function(){...})()
  }
  if (before.is(Kind::punct, "!")) return true;  // !function(){...}()
  return before.is(Kind::punct, ",") && start >= 4 && t[start - 2].kind == Kind::text &&
         is_in(t[start - 2].value, {"load", "onload", "DOMContentLoaded"}) &&
         t[start - 3].is(Kind::punct, "(") &&
         (t[start - 4].is(Kind::name, "addEventListener") ||
          t[start - 4].is(Kind::name, "attachEvent"));
}

// The literal of `location = "a"`, `location.href = "a"`, `location.replace("a")` or
// `location.assign("a")` at token i (`location`), with window., document., top., self. or
// parent. in front. Anything but a lone literal (`base + "a"`) is no address.
std::optional<std::string> location_literal(const std::vector<Token>& t, size_t i) {
  size_t first = i;
  while (first >= 2 && t[first - 1].is(Kind::punct, ".") && t[first - 2].kind == Kind::name &&
         is_in(t[first - 2].value, {"window", "document", "top", "self", "parent"})) {
    first -= 2;
  }
  if (first >= 1 && (t[first - 1].is(Kind::punct, ".") || t[first - 1].is(Kind::name, "var") ||
                     t[first - 1].is(Kind::name, "let") || t[first - 1].is(Kind::name, "const"))) {
    return std::nullopt;  // some other object's property, or a variable of that name
  }
  auto at = [&](size_t j, Kind kind, std::string_view value = {}) {
    return j < t.size() && t[j].is(kind, value);
  };
  auto ends = [&](size_t j) {
    return j >= t.size() || t[j].line_before ||
           (t[j].kind == Kind::punct && is_in(t[j].value, {";", "}", ")", ","}));
  };
  size_t j = i + 1;
  if (at(j, Kind::punct, ".") &&
      (at(j + 1, Kind::name, "replace") || at(j + 1, Kind::name, "assign"))) {
    if (at(j + 2, Kind::punct, "(") && at(j + 3, Kind::text) && at(j + 4, Kind::punct, ")")) {
      return t[j + 3].value;
    }
    return std::nullopt;
  }
  if (at(j, Kind::punct, ".") && at(j + 1, Kind::name, "href")) j += 2;
  if (at(j, Kind::punct, "=") && at(j + 1, Kind::text) && ends(j + 2)) return t[j + 1].value;
  return std::nullopt;
}

// Code that leaves it to chance whether the next statement runs.
bool is_condition(const Token& token) {
  if (token.kind == Kind::name) {
    return is_in(token.value, {"if", "else", "for", "while", "do", "switch", "case", "catch"});
  }
  return token.kind == Kind::punct && is_in(token.value, {"&&", "||", "?", "??"});
}

// Whether a line break after this token ends the statement (and so its condition).
bool may_end_statement(const Token& token) {
  if (token.kind == Kind::punct) return is_in(token.value, {"]", "}", "++", "--"});
  return token.kind != Kind::name ||
         !is_in(token.value,
                {"if",   "else",   "for",   "while", "do",     "switch", "case", "return",
                 "var",  "let",    "const", "new",   "typeof", "in",     "of",   "instanceof",
                 "void", "delete", "throw", "with",  "catch",  "try"});
}

// The literal address the script gives location as the page loads: at its top level, in a load
// or ready handler, a setTimeout callback or string, or a function called in place — not under
// a condition (mobile redirects, checks of the current address) and not in a function that a
// click or another script calls.
std::optional<std::string> script_target(std::string_view js, bool at_load, int nesting) {
  const std::vector<Token> t = tokenize(js);
  struct Frame {
    char closer;  // ')', ']', '}', or 0 for the script and for an arrow's expression body
    size_t open;  // token of the opening bracket
    bool at_load;
    bool guarded;                    // runs only under a condition
    bool statement_guarded = false;  // the current statement has a condition
  };
  std::vector<Frame> frames{{0, 0, at_load, false}};
  std::vector<size_t> opener(t.size(), std::string_view::npos);  // of each closing bracket
  bool body_pending = false;                                     // a function body opens next
  bool body_runs = false;                                        // and whether it runs at load
  size_t pending_depth = 0;
  auto pop_arrow_bodies = [&] {
    while (frames.size() > 1 && frames.back().closer == 0) frames.pop_back();
  };
  auto child_of = [&](const Frame& parent, char closer, size_t open, bool runs) {
    return Frame{closer, open, parent.at_load && runs, parent.guarded || parent.statement_guarded};
  };
  auto runs_now = [&] {
    const Frame& f = frames.back();
    return f.at_load && !f.guarded && !f.statement_guarded;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    const Token& token = t[i];
    if (token.line_before && i > 0 && may_end_statement(t[i - 1])) {
      pop_arrow_bodies();
      frames.back().statement_guarded = false;
    }
    if (is_condition(token)) frames.back().statement_guarded = true;
    if (token.kind == Kind::name) {
      if (token.value == "function") {
        body_pending = true;
        body_runs = runs_at_load(t, i);
        pending_depth = frames.size();
      } else if (token.value == "location" && runs_now()) {
        if (auto literal = location_literal(t, i)) return literal;
      } else if (token.value == "setTimeout" && nesting < MAX_SCRIPT_NESTING && runs_now() &&
                 i + 2 < t.size() && t[i + 1].is(Kind::punct, "(") && t[i + 2].kind == Kind::text) {
        if (auto literal = script_target(t[i + 2].value, true, nesting + 1)) return literal;
      }
      continue;
    }
    if (token.kind != Kind::punct) continue;
    const std::string& p = token.value;
    if (p == ";" || p == ",") {
      pop_arrow_bodies();
      if (p == ";") frames.back().statement_guarded = false;
    } else if (p == "=>" && i > 0) {
      const size_t start = t[i - 1].is(Kind::punct, ")") && opener[i - 1] != std::string_view::npos
                               ? opener[i - 1]
                               : i - 1;
      const bool runs = runs_at_load(t, start);
      if (i + 1 < t.size() && t[i + 1].is(Kind::punct, "{")) {
        body_pending = true;
        body_runs = runs;
        pending_depth = frames.size();
      } else {
        frames.push_back(child_of(frames.back(), 0, i, runs));
      }
    } else if (p == "(" || p == "[" || p == "{") {
      bool runs = true;
      if (p == "{" && body_pending && pending_depth == frames.size()) {
        runs = body_runs;
        body_pending = false;
      } else if (p == "{" && i > 0 && t[i - 1].is(Kind::punct, ")")) {
        // `name(...) {` is a method body unless name is if, for, while, switch, catch or with.
        const size_t open = opener[i - 1];
        runs = open == std::string_view::npos || open == 0 || t[open - 1].kind != Kind::name ||
               is_in(t[open - 1].value, {"if", "for", "while", "switch", "catch", "with"});
      }
      frames.push_back(child_of(frames.back(), p == "(" ? ')' : p == "[" ? ']' : '}', i, runs));
    } else if (p == ")" || p == "]" || p == "}") {
      pop_arrow_bodies();
      size_t k = frames.size() - 1;
      while (k > 0 && frames[k].closer != p[0]) --k;
      if (k == 0) continue;  // unbalanced: ignored
      opener[i] = frames[k].open;
      frames.resize(k);
      if (p == "}") frames.back().statement_guarded = false;  // the block's statement is over
      if (body_pending && frames.size() < pending_depth) body_pending = false;
    }
  }
  return std::nullopt;
}

bool is_script_type(std::string_view type) {
  const std::string lower = ascii_lower(trim_space(type));
  return lower.empty() || lower == "module" || lower.find("javascript") != std::string::npos ||
         lower.find("ecmascript") != std::string::npos ||
         lower.find("jscript") != std::string::npos;
}

// The inline scripts in document order, then the body's onload attribute.
std::optional<std::string> script_forward(const PageTree& page, const std::string& address) {
  for (const PageNode& script : page.select("script")) {
    if (script.has_attribute("src") || !is_script_type(script.attribute("type"))) continue;
    if (auto literal = script_target(script.inner_data(), true, 0)) {
      if (auto target = target_of(*literal, address)) return target;
    }
  }
  if (const PageNode body = page.select_first("body")) {
    if (auto literal = script_target(body.attribute("onload"), true, 0)) {
      return target_of(*literal, address);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PageForward> forward_of(const PageTree& page, const std::string& page_address) {
  std::optional<RefreshTarget> refresh = refresh_target(page, page_address);
  if (refresh && refresh->delay == 0) {
    return PageForward{ForwardKind::meta_refresh, std::move(refresh->address)};
  }
  if (auto target = frameset_target(page, page_address)) {
    return PageForward{ForwardKind::frameset, std::move(*target)};
  }
  const BodyShape shape = body_shape(page);
  if (shape.thin()) {  // a script runs before a delayed refresh fires
    if (auto target = script_forward(page, page_address)) {
      return PageForward{ForwardKind::script_location, std::move(*target)};
    }
  }
  if (refresh) return PageForward{ForwardKind::meta_refresh, std::move(refresh->address)};
  if (auto target = iframe_target(shape, page_address)) {
    return PageForward{ForwardKind::page_iframe, std::move(*target)};
  }
  return std::nullopt;
}

std::optional<std::string> click_target(std::string_view handler, const std::string& page_address) {
  if (auto literal = script_target(handler, true, 0)) return target_of(*literal, page_address);
  // window.open("address", ...): a new window on that address.
  const std::vector<Token> t = tokenize(handler);
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (!t[i].is(Kind::name, "open") || !t[i + 1].is(Kind::punct, "(") ||
        t[i + 2].kind != Kind::text) {
      continue;
    }
    const bool own =
        i == 0 || !t[i - 1].is(Kind::punct, ".") || (i >= 2 && t[i - 2].is(Kind::name, "window"));
    if (own && i + 3 < t.size() &&
        (t[i + 3].is(Kind::punct, ")") || t[i + 3].is(Kind::punct, ","))) {
      return target_of(t[i + 2].value, page_address);
    }
  }
  return std::nullopt;
}

std::vector<ShownFrame> shown_frames(const PageTree& page, const std::string& page_address) {
  std::vector<ShownFrame> frames;
  for (const PageNode& frame : page.select("iframe, frame")) {
    if (is_hidden_frame(frame)) continue;
    std::optional<std::string> address = target_of(frame.attribute("src"), page_address);
    if (!address) continue;
    std::string name = trim_space(frame.attribute("title"));
    if (name.empty()) name = trim_space(frame.attribute("name"));
    frames.push_back({std::move(*address), std::move(name)});
  }
  return frames;
}

}  // namespace quorvane
