/*
 * Checks and repairs text that is to be part of a file name. make_safe_file_name_part returns text
 * that passes is_safe_file_name_part as it is, and otherwise rebuilds it one code point at a time,
 * so both share the same helpers and must keep the same rules. The repair order matters: replace
 * and cut first, then trim the end, then deal with device names, since each step can bring about
 * what the next one looks for.
 */
#include "export/safe_file_name.h"

#include <array>

#include "engine/core/ascii_case.h"
#include "engine/core/utf8.h"

namespace quorvane {
namespace {

bool is_forbidden_character(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;  // control characters
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '/':
    case '\\':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

// Windows opens a device instead of a file for these names, whatever the extension.
bool is_device_name(std::string_view name) {
  // Only the part before the first dot decides, so "nul.tar.gz" is judged as "nul". Without a dot,
  // find returns npos and substr takes the whole name.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : plain)
    if (equals_ignoring_ascii_case(base, device)) return true;
  if (equals_ignoring_ascii_case(base, "CONIN$") || equals_ignoring_ascii_case(base, "CONOUT$")) {
    return true;
  }
  if (base.size() < 4) return false;
  const std::string_view prefix = base.substr(0, 3);
  if (!equals_ignoring_ascii_case(prefix, "COM") && !equals_ignoring_ascii_case(prefix, "LPT")) {
    return false;
  }
  // Exactly one digit is reserved: "COM1" leaves "1" and matches, "COM10" leaves "10" and does
  // not.
  const std::string_view number = base.substr(3);
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
  // Windows also reserves COM¹, COM², COM³ and the same for LPT.
  return number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
}

bool ends_with_dot_or_space(std::string_view name) {
  return !name.empty() && (name.back() == '.' || name.back() == ' ');
}

// Removes the continuation bytes (10xxxxxx) and then the lead byte, so a multi-byte character goes
// as a whole and the text stays well-formed.
void drop_last_code_point(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
    text.pop_back();
  }
  if (!text.empty()) text.pop_back();
}

}  // namespace

bool is_safe_file_name_part(std::string_view name) {
  if (name.empty() || name.size() > SAFE_NAME_MAX_BYTES) return false;
  size_t code_points = 0;
  for (size_t i = 0; i < name.size(); ++code_points) {
    const Utf8Step step = read_utf8(name, i);
    if (step.kind != Utf8Step::Kind::code_point || is_forbidden_character(step.value)) {
      return false;
    }
    i += step.length;
  }
  return code_points <= SAFE_NAME_MAX_CODE_POINTS && !ends_with_dot_or_space(name) &&
         !is_device_name(name);
}

std::string make_safe_file_name_part(std::string_view name) {
  if (is_safe_file_name_part(name)) return std::string(name);
  std::string out;
  size_t code_points = 0;
  for (size_t i = 0; i < name.size() && code_points < SAFE_NAME_MAX_CODE_POINTS;) {
    const Utf8Step step = read_utf8(name, i);
    const bool keep =
        step.kind == Utf8Step::Kind::code_point && !is_forbidden_character(step.value);
    // A step that cannot be kept becomes a single "_", however many bytes it took.
    const std::string_view piece = keep ? name.substr(i, step.length) : std::string_view("_");
    // The byte cap can bite before the code-point cap: three-byte characters stop at 50, which is
    // 150 bytes. Stopping before a piece that does not fit avoids cutting a character in half.
    if (out.size() + piece.size() > SAFE_NAME_MAX_BYTES) break;
    out.append(piece);
    ++code_points;
    i += step.length;
  }
  while (ends_with_dot_or_space(out)) out.pop_back();
  if (out.empty()) return "_";
  if (is_device_name(out)) {
    out = "_" + out;
    // The added "_" may push a full name over a cap, as when 80 code points become 81. Dropping
    // one character makes up for it but can expose a dot or space at the end, hence the second
    // trim.
    if (out.size() > SAFE_NAME_MAX_BYTES || code_points + 1 > SAFE_NAME_MAX_CODE_POINTS) {
      drop_last_code_point(out);
    }
    while (ends_with_dot_or_space(out)) out.pop_back();
  }
  return out;
}

}  // namespace quorvane
