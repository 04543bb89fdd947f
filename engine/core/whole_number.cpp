/*
 * Strips whitespace and a leading plus, then requires std::from_chars to consume all that is left.
 */
#include "engine/core/whole_number.h"

#include <charconv>
#include <string>

#include "engine/core/unicode_text.h"

namespace quorvane {

std::optional<long long> parse_whole_number(std::string_view utf8) {
  const std::string trimmed = trim_space(utf8);
  std::string_view digits = trimmed;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  // from_chars takes a '-' of its own; a second sign must not slip through.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  // from_chars accepts '-' but not '+', so only a minus is put back: "+7" is parsed as "7", "-7"
  // whole, which keeps the lowest 64-bit value readable.
  const char* first = negative ? digits.data() - 1 : digits.data();
  const char* last = digits.data() + digits.size();
  long long value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace quorvane
