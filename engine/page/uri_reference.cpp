/*
 * Cuts an address into its parts, joins parts back into text and resolves "." and ".." in a path.
 * split_uri consumes its view from the front for scheme and authority, then from the back for
 * fragment and query; what remains is the path. The three functions share no state.
 */
#include "engine/page/uri_reference.h"

namespace quorvane {

namespace {

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_scheme_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

UriParts split_uri(std::string_view text) {
  UriParts parts;
  // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":" before any "/?#".
  size_t colon = text.find_first_of(":/?#");
  // The first delimiter must be the colon: "a/b:c" meets "/" first and has no scheme.
  if (colon != std::string_view::npos && colon > 0 && text[colon] == ':' && is_alpha(text[0])) {
    bool valid = true;
    for (size_t i = 1; i < colon; ++i) valid = valid && is_scheme_char(text[i]);
    if (valid) {
      parts.scheme = std::string(text.substr(0, colon));
      text.remove_prefix(colon + 1);
    }
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    size_t end = text.find_first_of("/?#");
    parts.authority = std::string(text.substr(0, end));
    // Unlike substr, remove_prefix can't take npos, so an authority that runs to the end needs the
    // size.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  // The fragment goes first, since a "?" after "#" belongs to it: "p#a?b" has no query.
  size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  size_t question = text.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  parts.path = std::string(text);
  return parts;
}

std::string remove_dot_segments(std::string_view input) {
  std::string output;
  // With no slash left the output is emptied, so a ".." above the top has no effect.
  auto drop_last_segment = [&output] {
    size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      // Keeps the second slash for the next segment: "/a/b/../c" has output "/a/b", which shrinks
      // to "/a", then "/c" gives "/a/c".
      input.remove_prefix(3);
      drop_last_segment();
    } else if (input == "/..") {
      input = "/";
      drop_last_segment();
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // Move the first segment, with its leading "/" if any, to the output.
      size_t next = input.find('/', input.starts_with("/") ? 1 : 0);
      // The search skips a leading slash, so len is at least 1 and the loop advances.
      size_t len = next == std::string_view::npos ? input.size() : next;
      output.append(input.substr(0, len));
      input.remove_prefix(len);
    }
  }
  return output;
}

std::string compose_uri(const UriParts& parts) {
  std::string out;
  // Present but empty parts keep their mark: "p?" comes back as "p?", not "p".
  if (parts.scheme) out += *parts.scheme + ":";
  if (parts.authority) out += "//" + *parts.authority;
  out += parts.path;
  if (parts.query) out += "?" + *parts.query;
  if (parts.fragment) out += "#" + *parts.fragment;
  return out;
}

}  // namespace quorvane
