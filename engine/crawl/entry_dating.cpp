#include "engine/crawl/entry_dating.h"

#include <algorithm>
#include <vector>

#include <gumbo.h>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/crawl/entry_date.h"
#include "engine/page/gumbo_nodes.h"
#include "engine/page/reading/meta_line.h"

namespace quorvane {

namespace {

// Pieces of an entry read for its date.
constexpr size_t ENTRY_PIECES = 24;

// The text pieces inside an element, in order, up to a bound.
std::vector<std::string> pieces_of(const GumboNode* element) {
  std::vector<std::string> out;
  const GumboNode* cur = preorder_next(element, element);
  while (cur != nullptr && out.size() < ENTRY_PIECES) {
    if (is_element_node(cur) && hides_text(cur)) {
      cur = preorder_skip(cur, element);
      continue;
    }
    if (is_text_node(cur)) {
      std::string piece = trim_space(cur->v.text.text);
      if (!piece.empty()) out.push_back(std::move(piece));
    }
    cur = preorder_next(cur, element);
  }
  return out;
}

// The ids of the elements inside an entry, for scripts that write into them.
std::vector<std::string> ids_inside(const GumboNode* entry) {
  std::vector<std::string> ids;
  for (const GumboNode* cur = entry; cur != nullptr; cur = preorder_next(cur, entry)) {
    if (!is_element_node(cur)) continue;
    if (std::string id = attribute_of(cur, "id"); !id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

// The scripts that fill an entry in: those inside it, and those right after it that write into
// one of its elements by id.
std::vector<std::string> entry_scripts(const GumboNode* entry) {
  std::vector<std::string> out;
  for (const GumboNode* cur = preorder_next(entry, entry); cur != nullptr;
       cur = preorder_next(cur, entry)) {
    if (has_tag(cur, GUMBO_TAG_SCRIPT)) out.push_back(PageNode(cur).inner_data());
  }
  const GumboNode* parent = entry->parent;
  const GumboVector* siblings = parent == nullptr ? nullptr : child_vector(parent);
  if (siblings == nullptr) return out;
  std::vector<std::string> ids;
  for (size_t i = entry->index_within_parent + 1; i < siblings->length; ++i) {
    const auto* next = static_cast<const GumboNode*>(siblings->data[i]);
    if (is_text_node(next) && trim_space(next->v.text.text).empty()) continue;
    if (!has_tag(next, GUMBO_TAG_SCRIPT)) break;
    if (ids.empty()) ids = ids_inside(entry);
    std::string script = PageNode(next).inner_data();
    const bool writes_here = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
      return script.find("'" + id + "'") != std::string::npos ||
             script.find("\"" + id + "\"") != std::string::npos;
    });
    if (writes_here) out.push_back(std::move(script));
  }
  return out;
}

// The one date that the entry's scripts write into it ("2021-04-14".substring(8)+"日"): the
// date the page shows there, read without running a script.
std::string date_in_entry_scripts(const GumboNode* entry) {
  std::string found;
  for (const std::string& script : entry_scripts(entry)) {
    for (const DateMention& mention : dates_in(script)) {
      if (!found.empty() && mention.date != found) return {};
      found = mention.date;
    }
  }
  return found;
}

}  // namespace

EntryDateReading read_entry_date(const PageNode& entry_node) {
  const GumboNode* entry = entry_node.raw();
  const std::vector<std::string> pieces = pieces_of(entry);
  for (const std::string& piece : pieces) {
    if (std::string date = date_piece(piece); !date.empty()) return {date, std::nullopt, false};
  }
  if (std::string date = split_date(pieces); !date.empty()) return {date, std::nullopt, false};
  if (std::string date = date_in_entry_scripts(entry); !date.empty()) {
    return {date, std::nullopt, false};
  }
  for (const std::string& piece : pieces) {
    if (auto month_day = month_day_piece(piece)) return {"", month_day, false};
  }
  for (const std::string& piece : pieces) {
    if (std::string date = date_beside_title(piece); !date.empty()) {
      return {date, std::nullopt, false};
    }
  }
  for (const std::string& piece : pieces) {
    if (std::string date = extract_date(piece); !date.empty()) return {date, std::nullopt, true};
  }
  return {};
}

namespace {

// What ends a line of an old-style list that runs its entries together in one cell, separated
// by <br>: the break itself, the next link, a block.
bool ends_line(const GumboNode* node) {
  if (!is_element_node(node)) return false;
  switch (node->v.element.tag) {
    case GUMBO_TAG_BR:
    case GUMBO_TAG_A:
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_HR:
      return true;
    default:
      return false;
  }
}

}  // namespace

EntryDateReading read_date_on_line(const PageNode& entry_node) {
  const GumboNode* entry = entry_node.raw();
  const GumboNode* parent = entry->parent;
  const GumboVector* siblings = parent == nullptr ? nullptr : child_vector(parent);
  if (siblings == nullptr) return {};
  const auto piece_at = [&](size_t i) -> std::optional<EntryDateReading> {
    const auto* node = static_cast<const GumboNode*>(siblings->data[i]);
    if (ends_line(node)) return EntryDateReading{};  // the line ends here
    const std::string piece = clean_text(PageNode(node).text(" "));
    if (std::string date = date_piece(piece); !date.empty()) {
      return EntryDateReading{date, std::nullopt, false};
    }
    if (auto month_day = month_day_piece(piece)) return EntryDateReading{"", month_day, false};
    return std::nullopt;  // go on along the line
  };
  const size_t at = entry->index_within_parent;
  for (size_t i = at + 1; i < siblings->length; ++i) {
    if (std::optional<EntryDateReading> found = piece_at(i)) {
      if (!found->date.empty() || found->month_day) return *found;
      break;
    }
  }
  for (size_t i = at; i-- > 0;) {
    if (std::optional<EntryDateReading> found = piece_at(i)) return *found;
  }
  return {};
}

}  // namespace quorvane
