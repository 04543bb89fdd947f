/*
 * Parses a page with gumbo and answers questions about the tree through PageNode handles, which
 * hold a bare pointer into the parser's output and own nothing. The PageTree constructor stores
 * the markup, cuts it where scan_markup says and parses what comes before the cut; later queries
 * read that one output. Text comes out in two ways that have to agree: collect_text walks a
 * subtree, while TextIndex records the pieces of the whole page once and text_of copies a range of
 * them. The index is built by whichever of text_pieces and text_of needs it first.
 */
#include "engine/page/page_tree.h"

#include <cstring>
#include <unordered_map>

#include <gumbo.h>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/page/gumbo_nodes.h"
#include "engine/page/markup_guard.h"
#include "engine/page/selector.h"

namespace quorvane {

namespace {

// Code points of a UTF-8 text that are not whitespace.
size_t visible_count(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (!is_space(next_code_point(utf8, i))) ++count;
  }
  return count;
}

// Joins the trimmed text pieces under `node` until `visible_limit` visible code points are in.
std::string collect_text(const GumboNode* node, std::string_view separator, size_t visible_limit) {
  std::string out;
  bool first = true;
  size_t visible = 0;
  auto take = [&](const GumboNode* text_node) {
    std::string piece = trim_space(text_node->v.text.text);
    if (piece.empty()) return;
    if (!first) out += separator;
    first = false;
    // Without a limit the count is skipped, visible stays 0 and the walk below runs to its end.
    if (visible_limit != SIZE_MAX) visible += visible_count(piece);
    out += piece;
  };
  if (is_text_node(node)) {
    take(node);
    return out;
  }
  if (node->type == GUMBO_NODE_COMMENT || (is_element_node(node) && hides_text(node))) return out;
  const GumboNode* cur = preorder_next(node, node);
  // The limit is tested between pieces, never inside one: with limit 5 the pieces "abc", "defg"
  // and "h" give "abc" and "defg", 7 code points.
  while (cur != nullptr && visible < visible_limit) {
    if (is_element_node(cur) && hides_text(cur)) {
      cur = preorder_skip(cur, node);
      continue;
    }
    if (is_text_node(cur)) take(cur);
    cur = preorder_next(cur, node);
  }
  return out;
}

}  // namespace

std::string element_tag_name(const GumboNode* element) {
  if (element->v.element.tag != GUMBO_TAG_UNKNOWN) {
    return gumbo_normalized_tagname(element->v.element.tag);
  }
  // The name of an unknown tag is read from the source text: gumbo narrows this copied piece from
  // the whole tag to its name, and My-Card comes out as my-card. The piece points into Impl::html,
  // so that string has to be alive.
  GumboStringPiece piece = element->v.element.original_tag;
  gumbo_tag_from_original_text(&piece);
  return ascii_lower(piece.data == nullptr ? std::string_view{}
                                           : std::string_view(piece.data, piece.length));
}

bool PageNode::is_element() const {
  return node_ != nullptr && is_element_node(node_);
}
bool PageNode::is_text() const {
  return node_ != nullptr && is_text_node(node_);
}
bool PageNode::is_document() const {
  return node_ != nullptr && node_->type == GUMBO_NODE_DOCUMENT;
}

std::string PageNode::tag_name() const {
  return is_element() ? element_tag_name(node_) : "";
}

bool PageNode::has_attribute(std::string_view name) const {
  // GumboNode keeps its payload in a union, so v.element may be read only once the node is known
  // to be an element.
  if (!is_element()) return false;
  return gumbo_get_attribute(&node_->v.element.attributes, std::string(name).c_str()) != nullptr;
}

std::string PageNode::attribute(std::string_view name) const {
  if (!is_element()) return "";
  const GumboAttribute* attr =
      gumbo_get_attribute(&node_->v.element.attributes, std::string(name).c_str());
  return attr == nullptr ? "" : attr->value;
}

PageNode PageNode::parent() const {
  return node_ == nullptr ? PageNode() : PageNode(node_->parent);
}

std::vector<PageNode> PageNode::children() const {
  std::vector<PageNode> out;
  if (node_ == nullptr) return out;
  const GumboVector* kids = child_vector(node_);
  if (kids == nullptr) return out;
  out.reserve(kids->length);
  for (unsigned i = 0; i < kids->length; ++i) {
    out.emplace_back(static_cast<const GumboNode*>(kids->data[i]));
  }
  return out;
}

PageNode PageNode::next_element() const {
  if (node_ == nullptr) return PageNode();
  // Goes into the node's own children first and, with no root given, runs on past its subtree to
  // the end of the page.
  const GumboNode* cur = preorder_next(node_);
  while (cur != nullptr && !is_element_node(cur)) cur = preorder_next(cur);
  return PageNode(cur);
}

std::string PageNode::text(std::string_view separator) const {
  return node_ == nullptr ? "" : collect_text(node_, separator, SIZE_MAX);
}

std::string PageNode::text_prefix(std::string_view separator, size_t visible_limit) const {
  return node_ == nullptr ? "" : collect_text(node_, separator, visible_limit);
}

std::string PageNode::inner_data() const {
  std::string out;
  for (const PageNode& child : children()) {
    if (child.is_text()) out += child.raw()->v.text.text;
  }
  return out;
}

namespace {

// The node before `node` in document order; a hidden element counts as one node without
// children. Null before the document's first node.
const GumboNode* visible_previous(const GumboNode* node) {
  const GumboNode* parent = node->parent;
  if (parent == nullptr) return nullptr;
  if (node->index_within_parent == 0) return parent;
  const auto* cur =
      static_cast<const GumboNode*>(child_vector(parent)->data[node->index_within_parent - 1]);
  // The nearest earlier node is the last and deepest one inside the previous sibling, so the loop
  // goes down last children. If that sibling is a paragraph holding "a" and then a bold "c", the
  // result is the text "c". A hidden element or one without children ends the descent and is
  // itself the result.
  while (is_element_node(cur) && !hides_text(cur)) {
    const GumboVector* kids = child_vector(cur);
    if (kids->length == 0) break;
    cur = static_cast<const GumboNode*>(kids->data[kids->length - 1]);
  }
  return cur;
}

}  // namespace

std::string PageNode::text_before(std::string_view separator, size_t piece_limit) const {
  std::vector<std::string> pieces;
  // Walks backwards, so pieces come in nearest first and the last loop reverses them. Ancestors
  // are met on the way and add nothing; empty pieces do not use up piece_limit.
  for (const GumboNode* cur = node_ == nullptr ? nullptr : visible_previous(node_);
       cur != nullptr && pieces.size() < piece_limit; cur = visible_previous(cur)) {
    if (!is_text_node(cur)) continue;
    std::string piece = trim_space(cur->v.text.text);
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  std::string out;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    if (!out.empty()) out += separator;
    out += *piece;
  }
  return out;
}

// The page's visible text pieces in document order, and for every element outside hidden
// subtrees the range of pieces inside it.
struct TextIndex {
  struct Piece {
    std::string text;
    size_t visible;
  };
  std::vector<Piece> pieces;
  // Half-open: [first, second) are positions in `pieces`, and equal ends mean an element without
  // visible text.
  std::unordered_map<const GumboNode*, std::pair<size_t, size_t>> ranges;

  // Walks depth first with a stack of its own, so nesting thousands deep costs heap memory and not
  // call stack. On a page that is just a div holding "a" and then a p holding "b", the p gets
  // range (1, 2) and the div (0, 2).
  explicit TextIndex(const GumboNode* document) {
    struct Frame {
      const GumboNode* node;
      size_t next_child;
      size_t first_piece;
    };
    std::vector<Frame> stack{{document, 0, 0}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      const GumboVector* kids = child_vector(top.node);
      if (kids == nullptr || top.next_child >= kids->length) {
        ranges.emplace(top.node, std::make_pair(top.first_piece, pieces.size()));
        stack.pop_back();
        continue;
      }
      // next_child has to move before the push_back below, which may reallocate the stack and
      // leave `top` dangling.
      const auto* child = static_cast<const GumboNode*>(kids->data[top.next_child++]);
      if (is_text_node(child)) {
        std::string piece = trim_space(child->v.text.text);
        if (!piece.empty()) {
          size_t visible = visible_count(piece);
          pieces.push_back({std::move(piece), visible});
        }
      } else if (is_element_node(child) && !hides_text(child)) {
        stack.push_back({child, 0, pieces.size()});
      }
    }
  }
};

struct PageTree::Impl {
  std::string html;  // gumbo's source positions point into it, so it lives as long as the output
  GumboOptions options = kGumboDefaultOptions;
  GumboOutput* output = nullptr;
  std::unique_ptr<TextIndex> text_index;  // built on first use
};

PageTree::PageTree(std::string html) : impl_(std::make_unique<Impl>()) {
  // Moved into place before the scan and the parse: gumbo keeps pointers into the buffer, and
  // moving a short string afterwards would change its address.
  impl_->html = std::move(html);
  // Without this every parse error copies the open-element stack: quadratic memory.
  impl_->options.max_errors = 0;
  std::string_view part =
      std::string_view(impl_->html).substr(0, scan_markup(impl_->html).usable_length);
  impl_->output = gumbo_parse_with_options(&impl_->options, part.data(), part.size());
}

PageTree::~PageTree() {
  // The options carry the deallocator, so the tree is freed with the same ones that allocated it.
  if (impl_ && impl_->output != nullptr) gumbo_destroy_output(&impl_->options, impl_->output);
}

PageNode PageTree::document() const {
  return PageNode(impl_->output->document);
}

std::vector<PageNode> PageTree::select(std::string_view selector_list) const {
  std::vector<PageNode> out;
  for (const GumboNode* node :
       select_elements(impl_->output->document, parse_selector_list(selector_list), SIZE_MAX)) {
    out.emplace_back(node);
  }
  return out;
}

namespace {

std::vector<std::vector<SelectorChain>> parse_lists(std::span<const std::string_view> lists) {
  std::vector<std::vector<SelectorChain>> parsed;
  for (std::string_view list : lists) parsed.push_back(parse_selector_list(list));
  return parsed;
}

}  // namespace

std::vector<std::vector<PageNode>> PageTree::select_each(
    std::span<const std::string_view> selector_lists) const {
  std::vector<std::vector<PageNode>> out;
  // Qualified because the plain name would find this member function and not the free one.
  for (const auto& found :
       quorvane::select_each(impl_->output->document, parse_lists(selector_lists), false)) {
    out.emplace_back(found.begin(), found.end());
  }
  return out;
}

std::vector<PageNode> PageTree::select_first_each(
    std::span<const std::string_view> selector_lists) const {
  std::vector<PageNode> out;
  for (const auto& found :
       quorvane::select_each(impl_->output->document, parse_lists(selector_lists), true)) {
    // A list without a match still adds a null node, so positions stay in step with
    // selector_lists.
    out.push_back(found.empty() ? PageNode() : PageNode(found.front()));
  }
  return out;
}

std::vector<std::string_view> PageTree::text_pieces() const {
  // A const method can fill the index because the constness of impl_ does not reach what it points
  // to. Once built it is never replaced, so the returned views last as long as the tree.
  if (!impl_->text_index) impl_->text_index = std::make_unique<TextIndex>(impl_->output->document);
  std::vector<std::string_view> out;
  out.reserve(impl_->text_index->pieces.size());
  for (const auto& piece : impl_->text_index->pieces) out.emplace_back(piece.text);
  return out;
}

std::string PageTree::text_of(const PageNode& node, std::string_view separator,
                              size_t visible_limit) const {
  const GumboNode* raw = node.raw();
  if (raw == nullptr || (!is_element_node(raw) && raw->type != GUMBO_NODE_DOCUMENT)) {
    return node.text_prefix(separator, visible_limit);
  }
  if (!impl_->text_index) impl_->text_index = std::make_unique<TextIndex>(impl_->output->document);
  const TextIndex& index = *impl_->text_index;
  auto range = index.ranges.find(raw);
  // Hidden elements and the elements inside them are not indexed.
  if (range == index.ranges.end()) return node.text_prefix(separator, visible_limit);
  std::string out;
  size_t visible = 0;
  // The same stopping rule as in collect_text: test first, then take the piece whole. With range
  // (3, 6), pieces of 4 visible code points each and a limit of 5, pieces 3 and 4 are copied and 5
  // is not.
  for (size_t i = range->second.first; i < range->second.second && visible < visible_limit; ++i) {
    if (i > range->second.first) out += separator;
    out += index.pieces[i].text;
    visible += index.pieces[i].visible;
  }
  return out;
}

PageNode PageTree::select_first(std::string_view selector_list) const {
  auto found = select_elements(impl_->output->document, parse_selector_list(selector_list), 1);
  return found.empty() ? PageNode() : PageNode(found.front());
}

std::vector<PageNode> PageTree::links() const {
  std::vector<PageNode> out;
  for (const GumboNode* cur = impl_->output->document; cur != nullptr; cur = preorder_next(cur)) {
    // Tests only that href is present, so an empty one counts, and hidden subtrees are searched
    // too.
    if (is_element_node(cur) && cur->v.element.tag == GUMBO_TAG_A &&
        gumbo_get_attribute(&cur->v.element.attributes, "href") != nullptr) {
      out.emplace_back(cur);
    }
  }
  return out;
}

std::vector<PageNode> PageTree::with_attribute(std::string_view name) const {
  // One null-terminated copy serves the whole walk: gumbo takes a C string, and a string_view need
  // not end in a null byte.
  const std::string key(name);
  std::vector<PageNode> out;
  for (const GumboNode* cur = impl_->output->document; cur != nullptr; cur = preorder_next(cur)) {
    if (is_element_node(cur) && gumbo_get_attribute(&cur->v.element.attributes, key.c_str())) {
      out.emplace_back(cur);
    }
  }
  return out;
}

PageNode PageTree::title_element() const {
  for (const GumboNode* cur = impl_->output->document; cur != nullptr; cur = preorder_next(cur)) {
    if (is_element_node(cur) && cur->v.element.tag == GUMBO_TAG_TITLE) return PageNode(cur);
  }
  return PageNode();
}

}  // namespace quorvane
