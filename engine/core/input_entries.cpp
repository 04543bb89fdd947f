/*
 * Turns pasted or piped text into entries, one for each line that has content. A line is cleaned
 * and split into tokens, and each token becomes either a source address or a word of the school's
 * name, wherever it stands in the line. Repeated addresses are dropped within a line only; two
 * equal lines give two entries.
 */
#include "engine/core/input_entries.h"

#include <optional>
#include <unordered_set>

#include "engine/core/ascii_case.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

bool is_token_separator(char32_t c) {
  return c == U',' || c == U';' || is_space(c);
}

std::vector<std::string> split_tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::string current;
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    char32_t c = next_code_point(line, i);
    // Full-width punctuation is folded only for the separator test; other characters are copied
    // below with their original bytes.
    if (c == U'，') c = U',';
    if (c == U'；') c = U';';
    if (is_token_separator(c)) {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
    } else {
      current.append(line.substr(start, i - start));
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

bool has_http_scheme(std::string_view token) {
  return starts_with_ascii_nocase(token, "http://") || starts_with_ascii_nocase(token, "https://");
}

// Only the ASCII full stop makes a token look like an address.
bool looks_like_address(std::string_view token) {
  return has_http_scheme(token) || starts_with_ascii_nocase(token, "www.") ||
         token.find('.') != std::string_view::npos;
}

std::optional<InputEntry> parse_line(std::string_view raw_line) {
  const std::string line = clean_text(raw_line);
  if (line.empty()) return std::nullopt;
  const std::vector<std::string> tokens = split_tokens(line);
  if (tokens.empty()) return std::nullopt;

  InputEntry entry;
  std::unordered_set<std::string> seen_addresses;
  for (const std::string& token : tokens) {
    if (looks_like_address(token)) {
      std::string address = normalize_url(token);
      // A dot alone does not make an address: a token whose normalized form has no domain falls
      // through and joins the name.
      if (!get_domain(address).empty()) {
        // The first spelling decides: a repeat without a scheme adds nothing to https_assumed, and
        // `continue` keeps it out of the name too.
        if (seen_addresses.insert(address).second) {
          if (!has_http_scheme(token)) entry.https_assumed.push_back(address);
          entry.manual_sources.push_back(address);
        }
        continue;
      }
    }
    // Name words are joined by one space, whatever separated them: "Hill, North" becomes "Hill
    // North".
    if (!entry.school_name.empty()) entry.school_name += ' ';
    entry.school_name += token;
  }
  // front() is valid because there is at least one token, and a token that did not extend the name
  // has left an address.
  if (entry.school_name.empty()) entry.school_name = get_domain(entry.manual_sources.front());
  return entry;
}

}  // namespace

std::vector<InputEntry> parse_input_entries(std::string_view text) {
  std::vector<InputEntry> entries;
  const std::string trimmed = trim_space(text);
  if (trimmed.empty()) return entries;
  for (const std::string& line : split_lines(trimmed)) {
    if (auto entry = parse_line(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace quorvane
