// Small helpers over raw gumbo nodes, shared by the page tree and the selector matcher.
#pragma once

#include <string>

#include <gumbo.h>

namespace quorvane {

inline bool is_element_node(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

inline bool is_text_node(const GumboNode* node) {
  return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
         node->type == GUMBO_NODE_CDATA;
}

// The children of a document or element, or null for nodes that have none.
inline const GumboVector* child_vector(const GumboNode* node) {
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  if (is_element_node(node)) return &node->v.element.children;
  return nullptr;
}

// The next node in document order after the subtree of `node`, staying inside `root` when
// given; null at the end.
inline const GumboNode* preorder_skip(const GumboNode* node, const GumboNode* root = nullptr) {
  while (node != nullptr && node != root) {
    const GumboNode* parent = node->parent;
    if (parent == nullptr) return nullptr;
    const GumboVector* siblings = child_vector(parent);
    size_t next = node->index_within_parent + 1;
    if (siblings != nullptr && next < siblings->length) {
      return static_cast<const GumboNode*>(siblings->data[next]);
    }
    node = parent;
  }
  return nullptr;
}

// The next node in document order after `node`: its first child when it has one.
inline const GumboNode* preorder_next(const GumboNode* node, const GumboNode* root = nullptr) {
  const GumboVector* kids = child_vector(node);
  if (kids != nullptr && kids->length > 0) return static_cast<const GumboNode*>(kids->data[0]);
  return preorder_skip(node, root);
}

inline bool has_tag(const GumboNode* node, GumboTag tag) {
  return is_element_node(node) && node->v.element.tag == tag;
}

// An element's attribute value, "" when it has none.
inline std::string attribute_of(const GumboNode* element, const char* name) {
  const GumboAttribute* attr = gumbo_get_attribute(&element->v.element.attributes, name);
  return attr == nullptr ? std::string() : std::string(attr->value);
}

// Lower-case tag name of an element; unknown tags (e.g. "o:p") come from the source text.
std::string element_tag_name(const GumboNode* element);

// Elements whose content a reader does not see as text.
inline bool hides_text(const GumboNode* element) {
  GumboTag tag = element->v.element.tag;
  return element->type == GUMBO_NODE_TEMPLATE || tag == GUMBO_TAG_SCRIPT ||
         tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

}  // namespace quorvane
