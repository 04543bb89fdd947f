// A fetched page parsed into a tree (gumbo, HTML5 rules) with the operations the rules use.
// Text rule: the text of a node is the character data a reader sees; comments, the doctype and
// the contents of script, style and template are left out. (Implementation may refine this
// comment but keeps the rule in one place.)
#pragma once

#include <memory>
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
  PageNode next_element() const;                       // next element in document order (start tags)
  // All text pieces inside, in document order, each trimmed of whitespace, empty ones dropped,
  // joined with `separator`. For a text node: its own text, trimmed.
  std::string text(std::string_view separator) const;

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
  // All `a` elements that carry href, in document order.
  std::vector<PageNode> links() const;
  // All elements carrying the attribute, in document order.
  std::vector<PageNode> with_attribute(std::string_view name) const;
  PageNode title_element() const;  // the first `title`, or a null node
  std::string text(std::string_view separator) const { return document().text(separator); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane
