// A fetched page parsed into a tree (gumbo, HTML5 rules) with the operations the rules use.
//
// Text rule: the text of a node is the character data a reader sees: text, whitespace-only text
// and CDATA nodes. Comments, the doctype and everything inside script, style and template
// elements are left out (a count in a comment or an inline script is not what the page shows).
// Title, noscript and textarea contents count. Pieces are trimmed of the tool's whitespace
// (is_space) and empty pieces dropped.
//
// Markup is cut before parsing where it turns pathological (see markup_guard.h): the parser is
// quadratic on deep nesting and on huge attribute lists, and a cut page still yields its head and
// the beginning of its body.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalNode;

namespace quorvane {

// A node of a PageTree; valid while the tree lives. Null when default-made.
class PageNode {
 public:
  PageNode() = default;
  explicit PageNode(const GumboInternalNode* node) : node_(node) {}

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const PageNode&) const = default;

  bool is_element() const;
  bool is_text() const;  // text, whitespace-only text or CDATA
  bool is_document() const;
  std::string tag_name() const;  // lower-case; "" for non-elements
  bool has_attribute(std::string_view name) const;
  std::string attribute(std::string_view name) const;  // "" when absent
  PageNode parent() const;                             // the document node for top-level elements
  std::vector<PageNode> children() const;              // direct child nodes of every kind
  PageNode next_element() const;  // next element in document order (start tags)
  // All text pieces inside, in document order, each trimmed of whitespace, empty ones dropped,
  // joined with `separator`. For a text node: its own text, trimmed.
  std::string text(std::string_view separator) const;
  // The same pieces, but the walk stops after the piece that brings the count of non-whitespace
  // code points taken to `visible_limit` or more. Callers that only need a bounded cleaned prefix
  // (or to know that the cleaned text is longer than a limit) use this to stay linear.
  std::string text_prefix(std::string_view separator, size_t visible_limit) const;
  // The character data directly inside the element, as written: what a script element holds,
  // which text() leaves out.
  std::string inner_data() const;
  // The last `piece_limit` text pieces before the node in document order (hidden elements and
  // comments left out as in text()), joined with `separator`: the words a reader sees just
  // before this place of the page.
  std::string text_before(std::string_view separator, size_t piece_limit) const;

  const GumboInternalNode* raw() const { return node_; }

 private:
  const GumboInternalNode* node_ = nullptr;
};

class PageTree {
 public:
  // Parses UTF-8 text leniently; never fails.
  explicit PageTree(std::string html);
  ~PageTree();
  PageTree(const PageTree&) = delete;
  PageTree& operator=(const PageTree&) = delete;

  PageNode document() const;
  // Elements matching a selector list (type, .class, #id, compounds, descendant combinator,
  // comma lists), in document order, each once.
  std::vector<PageNode> select(std::string_view selector_list) const;
  PageNode select_first(std::string_view selector_list) const;
  // Several selector lists matched in one walk: for each list, its elements in document order.
  std::vector<std::vector<PageNode>> select_each(
      std::span<const std::string_view> selector_lists) const;
  // For each selector list, its first element in document order (a null node when none).
  std::vector<PageNode> select_first_each(std::span<const std::string_view> selector_lists) const;
  // All `a` elements that carry href, in document order.
  std::vector<PageNode> links() const;
  // All elements carrying the attribute, in document order.
  std::vector<PageNode> with_attribute(std::string_view name) const;
  PageNode title_element() const;  // the first `title`, or a null node
  std::string text(std::string_view separator) const { return text_of(document(), separator); }
  // The same as node.text_prefix(separator, visible_limit) for a node of this tree, read from an
  // index of the page's text pieces that is built on first use. A call then costs about as many
  // pieces as it returns (each holds a visible code point), however deep or wide the subtree,
  // which keeps the extraction linear on deeply nested blocks. Not thread-safe: one thread reads
  // a tree.
  std::string text_of(const PageNode& node, std::string_view separator,
                      size_t visible_limit = SIZE_MAX) const;
  // The page's text pieces in document order: what text(separator) joins. Valid while the
  // tree lives.
  std::vector<std::string_view> text_pieces() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane
