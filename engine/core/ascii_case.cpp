/*
 * Every comparison and copy here folds one byte at a time through the header's char overload of
 * ascii_lower.
 */
#include "engine/core/ascii_case.h"

namespace quorvane {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Folding keeps lengths, so unequal sizes settle it; past here b[i] is in range too.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  // Text "HTTPS" with prefix "http" compares just "HTTP"; an empty prefix matches any text.
  return text.size() >= prefix.size() &&
         equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace quorvane
