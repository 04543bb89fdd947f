/*
 * Reduces addresses to shapes that can be compared, so that pages a site writes alike can be told
 * by string equality. Each function first cuts its input with path_and_query, so scheme, host and
 * fragment play no part in any result. What that returns begins with '/', and the later searches
 * for the last slash rely on it. ColumnQueue uses column_form to let sibling columns inform each
 * other, and path_and_query to match covered prefixes.
 */
#include "engine/crawl/address_form.h"

#include <algorithm>

#include "engine/core/ascii_case.h"

namespace quorvane {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The result is a view into `address`, or the literal "/", so the address must outlive it.
std::string_view path_and_query(std::string_view address) {
  const size_t scheme = address.find("//");
  // Starting past the "//" keeps the scheme's own slashes from being taken for the path.
  const size_t path = address.find('/', scheme == std::string_view::npos ? 0 : scheme + 2);
  if (path == std::string_view::npos) return "/";
  std::string_view rest = address.substr(path);
  return rest.substr(0, rest.find('#'));
}

std::string address_form(std::string_view address) {
  const std::string_view target = path_and_query(address);
  std::string out;
  bool in_query = false, in_value = false;
  for (size_t i = 0; i < target.size(); ++i) {
    const char c = target[i];
    if (c == '?') in_query = true;
    if (in_query && (c == '?' || c == '&')) in_value = false;
    if (in_query && c == '=') {
      in_value = true;
      // The '#' is written at once, so an empty value gives the same form as a filled one:
      // "?id=57&p=" becomes "?id=#&p=#".
      out += "=#";
      continue;
    }
    if (in_value) continue;  // a query value, whatever it holds, is not part of the form
    if (is_digit(c)) {
      // A '#' already at the end stands for the whole run, so "1030" adds one mark, not four.
      if (out.empty() || out.back() != '#') out += '#';
      continue;
    }
    out += ascii_lower(c);
  }
  return out;
}

std::string column_form(std::string_view address) {
  std::string_view target = path_and_query(address);
  target = target.substr(0, target.find('?'));
  std::string out;
  size_t start = 0;
  while (start < target.size()) {
    const size_t slash = target.find('/', start);
    const size_t end = slash == std::string_view::npos ? target.size() : slash;
    std::string_view name = target.substr(start, end - start);
    const size_t dot = name.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    const bool letters_only =
        !stem.empty() && stem != "index" && stem != "list" && stem != "default" &&
        std::all_of(stem.begin(), stem.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        });
    if (letters_only) {
      out += '*';
      out += name.substr(stem.size());
    } else {
      for (char c : name) {
        if (!is_digit(c)) {
          out += ascii_lower(c);
        } else if (out.empty() || out.back() != '#') {
          out += '#';
        }
      }
    }
    if (slash != std::string_view::npos) out += '/';
    start = end + 1;
  }
  return out;
}

bool is_portal_beside(std::string_view address, std::string_view home_address) {
  const auto folder_of = [](std::string_view target) {
    target = target.substr(0, target.find('?'));
    return target.substr(0, target.rfind('/') + 1);
  };
  std::string_view target = path_and_query(address);
  if (target.find('?') != std::string_view::npos) return false;
  if (folder_of(target) != folder_of(path_and_query(home_address))) return false;
  const std::string name = ascii_lower(target.substr(target.rfind('/') + 1));
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string_view stem = std::string_view(name).substr(0, dot);
  const size_t digits = stem.find_first_of("0123456789");
  // A number is required, so the plain "index.html" is no portal, and a name that starts with one,
  // as "2024.html", has no word to judge.
  if (digits == std::string_view::npos || digits == 0) return false;
  if (!std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(digits), stem.end(), is_digit)) {
    return false;
  }
  std::string_view word = stem.substr(0, digits);
  if (word.ends_with('_') || word.ends_with('-')) word.remove_suffix(1);
  return word == "index" || word == "default" || word == "main" || word == "home";
}

std::string column_subtree(const std::string& address) {
  const std::string_view target = path_and_query(address);
  const std::string path(target.substr(0, target.find('?')));
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return path.ends_with("/") && path != "/" ? path : "";
  const std::string stem = name.substr(0, dot);
  // "index.html" stands for its folder; "list.htm" (WebPlus) for its numbered folder.
  if (stem == "index" || stem == "default" || stem == "list") {
    // At the root the prefix would be "/", which every path starts with; "" makes
    // ColumnQueue::cover do nothing.
    return slash == 0 ? "" : path.substr(0, slash + 1);
  }
  return path.substr(0, slash + 1) + stem + "/";
}

}  // namespace quorvane
