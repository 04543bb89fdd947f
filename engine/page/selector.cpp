/*
 * Turns selector text into chains of compounds and finds the elements of a parsed page that match
 * them. parse_selector_list cuts the text at commas and has parse_chain read each piece.
 * select_elements and select_each pass pointers to the chains to walk_matches and gather what it
 * reports through a callback, whose false return ends the walk. The chains are not copied, so they
 * must stay in place until the call returns.
 */
#include "engine/page/selector.h"

#include <optional>
#include <stdexcept>

#include "engine/core/ascii_case.h"
#include "engine/page/gumbo_nodes.h"

namespace quorvane {

namespace {

bool is_selector_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_name_char(char c) {
  // Non-ASCII bytes belong to names (CSS allows them); the listed marks are syntax.
  static constexpr std::string_view syntax = ".#,>+~[]():*=\"'\\";
  return !is_selector_space(c) && syntax.find(c) == std::string_view::npos;
}

[[noreturn]] void unsupported(std::string_view selector_list) {
  throw std::invalid_argument("unsupported CSS selector \"" + std::string(selector_list) +
                              "\": only type, .class, #id, descendant and comma lists are known");
}

// `text` is one piece between commas; `whole` is the full list, passed only for the error message.
// Each turn of the outer loop reads one compound, so "div li.a" gives {div}, then {li with class
// a}.
SelectorChain parse_chain(std::string_view text, std::string_view whole) {
  SelectorChain chain;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_selector_space(text[i])) ++i;
    if (i == text.size()) break;
    SelectorCompound compound;
    bool any = false;
    if (text[i] == '*') {
      compound.tag_name = "*";
      ++i;
      any = true;
    } else if (is_name_char(text[i])) {
      size_t start = i;
      while (i < text.size() && is_name_char(text[i])) ++i;
      compound.tag_name = ascii_lower(text.substr(start, i - start));
      // A name the library doesn't know gives GUMBO_TAG_UNKNOWN; tag_name is kept so that matches
      // can compare the text instead.
      compound.tag = gumbo_tagn_enum(compound.tag_name.data(),
                                     static_cast<unsigned>(compound.tag_name.size()));
      any = true;
    }
    while (i < text.size() && (text[i] == '.' || text[i] == '#')) {
      char mark = text[i++];
      size_t start = i;
      while (i < text.size() && is_name_char(text[i])) ++i;
      if (i == start) unsupported(whole);
      std::string name(text.substr(start, i - start));
      (mark == '.' ? compound.classes : compound.ids).push_back(std::move(name));
      any = true;
    }
    // A compound has to end at a space or at the end of the piece. "ul>li" stops at ">" and "*li"
    // at "l", so both throw; "[href]" yields no part at all and throws because `any` is still
    // false.
    if (!any || (i < text.size() && !is_selector_space(text[i]))) unsupported(whole);
    chain.push_back(std::move(compound));
  }
  // An empty or blank piece ends here, so "a,,b" and a trailing comma are rejected.
  if (chain.empty()) unsupported(whole);
  return chain;
}

// An element with its class and id looked up once, however many compounds test it.
class ElementView {
 public:
  explicit ElementView(const GumboNode* element) : element_(element) {}

  bool matches(const SelectorCompound& compound) {
    if (!compound.tag_name.empty() && compound.tag_name != "*") {
      // Known tags compare by enum. For an unknown one, such as my-card, the element's tag must be
      // unknown too and its name equal.
      if (compound.tag != GUMBO_TAG_UNKNOWN) {
        if (element_->v.element.tag != compound.tag) return false;
      } else if (element_->v.element.tag != GUMBO_TAG_UNKNOWN ||
                 element_tag_name(element_) != compound.tag_name) {
        return false;
      }
    }
    for (const std::string& id : compound.ids) {
      if (id != attribute(id_, "id")) return false;
    }
    for (const std::string& cls : compound.classes) {
      if (!has_class(cls)) return false;
    }
    return true;
  }

 private:
  // An absent attribute is stored as an empty view, so the slot is filled either way and the
  // lookup isn't repeated. The views point into the parse tree, which has to outlive this object.
  std::string_view attribute(std::optional<std::string_view>& slot, const char* name) {
    if (!slot) {
      const GumboAttribute* attr = gumbo_get_attribute(&element_->v.element.attributes, name);
      slot = attr == nullptr ? std::string_view() : std::string_view(attr->value);
    }
    return *slot;
  }

  bool has_class(const std::string& wanted) {
    if (!classes_) {
      classes_.emplace();
      std::string_view value = attribute(class_, "class");
      size_t i = 0;
      while (i < value.size()) {
        while (i < value.size() && is_selector_space(value[i])) ++i;
        size_t start = i;
        while (i < value.size() && !is_selector_space(value[i])) ++i;
        if (i > start) classes_->push_back(value.substr(start, i - start));
      }
    }
    for (std::string_view token : *classes_) {
      if (token == wanted) return true;
    }
    return false;
  }

  const GumboNode* element_;
  std::optional<std::string_view> class_;
  std::optional<std::string_view> id_;
  std::optional<std::vector<std::string_view>> classes_;  // split once, on first need
};

// Walks the elements under `root` in document order with an explicit stack. For every chain it
// keeps, per depth, how many of the chain's ancestor compounds the path has matched (greedy from
// the top, which is exact for descendant combinators). `on_match(element, chain_index)` is called
// for every chain the element matches; it returns false to stop the walk.
template <class OnMatch>
void walk_matches(const GumboNode* root, const std::vector<const SelectorChain*>& chains,
                  OnMatch on_match) {
  const size_t n = chains.size();
  bool single_compounds = true;
  for (const SelectorChain* chain : chains)
    single_compounds = single_compounds && chain->size() == 1;
  if (single_compounds) {
    // Lists such as ".info, .meta": every element is tested on its own, in document order.
    for (const GumboNode* node = preorder_next(root, root); node != nullptr;
         node = preorder_next(node, root)) {
      if (!is_element_node(node)) continue;
      ElementView view(node);
      for (size_t c = 0; c < n; ++c) {
        if (view.matches(chains[c]->front()) && !on_match(node, c)) return;
      }
    }
    return;
  }
  struct Frame {
    const GumboNode* node;
    size_t next_child;
  };
  // `progress` holds one row of n numbers per stack frame, row d starting at d * n. The root's row
  // is all zeros and the root isn't tested, so it can't stand in for an ancestor compound.
  std::vector<Frame> stack{{root, 0}};
  std::vector<size_t> progress(n, 0);
  while (!stack.empty()) {
    const GumboVector* kids = child_vector(stack.back().node);
    if (kids == nullptr || stack.back().next_child >= kids->length) {
      stack.pop_back();
      // Drops the finished frame's row, which keeps rows and frames in step.
      progress.resize(stack.size() * n);
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(kids->data[stack.back().next_child++]);
    if (!is_element_node(child)) continue;
    const size_t parent_at = (stack.size() - 1) * n;
    ElementView view(child);
    bool go_on = true;
    for (size_t c = 0; c < n; ++c) {
      const SelectorChain& chain = *chains[c];
      // Reading the parent's row keeps an element from serving as its own ancestor. With "div
      // div", an outer div has done 0 and isn't reported, but its own row becomes 1; a div inside
      // it starts at 1, passes done + 1 >= 2 and is reported.
      size_t done = progress[parent_at + c];
      if (go_on && done + 1 >= chain.size() && view.matches(chain.back())) {
        go_on = on_match(child, c);
      }
      // `done` stops at size - 1 because the last compound is left to the test above, so
      // chain[done] stays in range.
      if (done + 1 < chain.size() && view.matches(chain[done])) ++done;
      progress.push_back(done);
    }
    if (!go_on) return;
    stack.push_back({child, 0});
  }
}

}  // namespace

std::vector<SelectorChain> parse_selector_list(std::string_view selector_list) {
  std::vector<SelectorChain> chains;
  size_t start = 0;
  while (true) {
    size_t comma = selector_list.find(',', start);
    std::string_view part = selector_list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    chains.push_back(parse_chain(part, selector_list));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return chains;
}

std::vector<const GumboNode*> select_elements(const GumboNode* root,
                                              const std::vector<SelectorChain>& chains,
                                              size_t limit) {
  std::vector<const GumboNode*> found;
  if (root == nullptr || limit == 0) return found;
  std::vector<const SelectorChain*> all;
  for (const SelectorChain& chain : chains) all.push_back(&chain);
  walk_matches(root, all, [&](const GumboNode* element, size_t) {
    // The calls for one element come in a row, so comparing with the last entry is enough to drop
    // duplicates.
    if (found.empty() || found.back() != element) found.push_back(element);  // once per element
    return found.size() < limit;
  });
  return found;
}

std::vector<std::vector<const GumboNode*>> select_each(
    const GumboNode* root, const std::vector<std::vector<SelectorChain>>& lists, bool first_only) {
  std::vector<std::vector<const GumboNode*>> found(lists.size());
  if (root == nullptr) return found;
  std::vector<const SelectorChain*> all;
  // Maps a chain's place in the flat list back to its selector list: two chains in list 0 and one
  // in list 1 give {0, 0, 1}.
  std::vector<size_t> owner;
  for (size_t i = 0; i < lists.size(); ++i) {
    for (const SelectorChain& chain : lists[i]) {
      all.push_back(&chain);
      owner.push_back(i);
    }
  }
  size_t lists_done = 0;
  walk_matches(root, all, [&](const GumboNode* element, size_t chain) {
    std::vector<const GumboNode*>& mine = found[owner[chain]];
    if (first_only && !mine.empty()) return true;
    if (!mine.empty() && mine.back() == element) return true;  // another chain of the same list
    mine.push_back(element);
    // A list is counted once, at its first element; the walk ends when the count reaches the
    // number of lists.
    if (first_only) ++lists_done;
    return !first_only || lists_done < lists.size();
  });
  return found;
}

}  // namespace quorvane
