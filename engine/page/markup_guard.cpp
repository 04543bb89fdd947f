/*
 * Estimates in one pass, without building a tree, how deeply a page's markup nests, and finds how
 * much of its start is usable. The scan goes from tag to tag, raising a depth counter at start
 * tags and lowering it at end tags, and jumps over comments and raw text. It stops early at a tag
 * with too many attributes or one that would nest too deep, and the usable length then ends just
 * before that tag. Otherwise the usable length is the whole text or the size limit, whichever is
 * smaller.
 */
#include "engine/page/markup_guard.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/ascii_case.h"

namespace quorvane {

namespace {

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_tag_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Elements that never stay open around their content (void elements), or that close an open
// element of their own kind, so a run of them does not deepen the tree.
bool never_nests(std::string_view name) {
  static constexpr std::array<std::string_view, 30> names = {
      "area",    "base",  "br",    "col",    "embed", "hr",  "img",    "input",
      "link",    "meta",  "param", "source", "track", "wbr", "keygen", "basefont",
      "bgsound", "frame", "p",     "li",     "dt",    "dd",  "option", "optgroup",
      "tr",      "td",    "th",    "rb",     "rt",    "rp"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content is raw text up to their end tag.
bool has_raw_text(std::string_view name) {
  static constexpr std::array<std::string_view, 9> names = {
      "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Position after the end tag "</name" (any case) at or after `from`, or the end of the text.
size_t skip_raw_text(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != std::string_view::npos;
       at = html.find("</", at + 2)) {
    size_t k = 0;
    while (k < name.size() && at + 2 + k < html.size() && ascii_lower(html[at + 2 + k]) == name[k])
      ++k;
    // This is the position of "</" itself, not past it, so scan_markup reads the end tag as usual
    // and takes back the level its start tag added.
    if (k == name.size()) return at;
  }
  return html.size();
}

}  // namespace

MarkupScan scan_markup(std::string_view html) {
  MarkupScan scan;
  // A tag that starts at or past the limit is ignored, but one that starts before it is read to
  // its end.
  const size_t limit = std::min(html.size(), MAX_PARSED_MARKUP);
  size_t depth = 0;
  size_t i = 0;
  while (i < limit) {
    size_t open = html.find('<', i);
    if (open == std::string_view::npos || open >= limit) break;
    i = open + 1;
    if (html.substr(open, 4) == "<!--") {
      size_t end = html.find("-->", open + 4);
      // An unclosed comment swallows the rest of the text, which ends the scan.
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const bool closing = i < html.size() && html[i] == '/';
    if (closing) ++i;
    // A '<' with no letter after it, as in "a < b" or "<!doctype", opens no element.
    if (i >= html.size() || !is_ascii_alpha(html[i])) continue;
    std::string name;
    while (i < html.size() && !is_tag_space(html[i]) && html[i] != '>' && html[i] != '/') {
      name += ascii_lower(html[i++]);
    }
    // Attributes up to the closing '>'; values, quoted or not, are no attributes.
    enum class At { name_expected, in_name, value_expected, unquoted_value, quoted_value };
    At at = At::name_expected;
    char quote = 0;
    size_t attributes = 0;
    bool self_closing = false;
    for (; i < html.size(); ++i) {
      const char c = html[i];
      // Inside quotes only the matching quote matters, so the '>' in title="x>y" does not end the
      // tag.
      if (at == At::quoted_value) {
        if (c == quote) at = At::name_expected;
        continue;
      }
      if (c == '>') break;
      // Each later character outside quotes overwrites the flag, so only a slash directly before
      // '>' counts. In href=/a/ the slash belongs to the value.
      self_closing = c == '/' && at != At::unquoted_value;
      switch (at) {
        case At::name_expected:
          if (c == '=') {
            at = At::value_expected;
          } else if (!is_tag_space(c) && c != '/') {
            at = At::in_name;
            ++attributes;
          }
          break;
        case At::in_name:
          if (c == '=') at = At::value_expected;
          if (is_tag_space(c) || c == '/') at = At::name_expected;
          break;
        case At::value_expected:
          if (c == '"' || c == '\'') {
            quote = c;
            at = At::quoted_value;
          } else if (!is_tag_space(c)) {
            at = At::unquoted_value;
          }
          break;
        case At::unquoted_value:
          if (is_tag_space(c)) at = At::name_expected;
          break;
        case At::quoted_value:
          break;
      }
    }
    if (i < html.size()) ++i;  // past '>'
    if (closing) {
      // The counter is unsigned, so a stray end tag at depth 0 must not lower it.
      depth -= depth > 0 ? 1 : 0;
      continue;
    }
    if (attributes >= MAX_TAG_ATTRIBUTES) {
      scan.usable_length = open;
      return scan;
    }
    if (!self_closing && !never_nests(name)) {
      if (++depth >= MAX_ESTIMATED_NESTING) {
        // Leaving before the update below keeps deepest_nesting under MAX_ESTIMATED_NESTING. The
        // cut falls on a '<', so it cannot split a character.
        scan.usable_length = open;
        return scan;
      }
      scan.deepest_nesting = std::max(scan.deepest_nesting, depth);
    }
    if (has_raw_text(name)) i = skip_raw_text(html, i, name);
  }
  scan.usable_length = limit;
  // Never cut inside a UTF-8 sequence.
  while (scan.usable_length > 0 && scan.usable_length < html.size() &&
         (static_cast<unsigned char>(html[scan.usable_length]) & 0xC0) == 0x80) {
    // If the limit falls after the first byte of a three-byte character, one step back reaches
    // that first byte and the whole character is dropped.
    --scan.usable_length;
  }
  return scan;
}

}  // namespace quorvane
