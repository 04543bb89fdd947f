#include "export/cell_text.h"

#include "engine/core/utf8.h"

namespace quorvane {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" starting at byte i: the form in which workbook files escape characters.
bool starts_escape_pattern(std::string_view text, size_t i) {
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') {
    return false;
  }
  for (size_t k = i + 2; k < i + 6; ++k)
    if (!is_hex_digit(text[k])) return false;
  return true;
}

bool is_dropped_character(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

constexpr std::string_view ESCAPED_UNDERSCORE = "_x005F";

}  // namespace

bool cell_text_needs_cleaning(std::string_view text) {
  // Every code point is at least one byte and at most as many UTF-16 units as bytes, so a text
  // of at most CELL_TEXT_LIMIT bytes never needs cutting.
  if (text.size() > CELL_TEXT_LIMIT) return true;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (is_dropped_character(b) || starts_escape_pattern(text, i)) return true;
      ++i;
      continue;
    }
    const Utf8Step step = read_utf8(text, i);
    if (step.kind != Utf8Step::Kind::code_point || is_dropped_character(step.value)) return true;
    i += step.length;
  }
  return false;
}

std::string workbook_cell_text(std::string_view text) {
  if (!cell_text_needs_cleaning(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() < CELL_TEXT_LIMIT ? text.size() : CELL_TEXT_LIMIT);
  size_t written_code_points = 0;  // as libxlsxwriter counts the text handed to it
  size_t shown_utf16_units = 0;    // as spreadsheet programs count the decoded cell
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = read_utf8(text, i);
    const size_t start = i;
    i += step.length;
    if (step.kind == Utf8Step::Kind::surrogate) continue;
    const char32_t c = step.kind == Utf8Step::Kind::code_point ? step.value : 0xFFFD;
    if (is_dropped_character(c)) continue;

    const bool escape = c == '_' && starts_escape_pattern(text, start);
    const size_t code_points = escape ? ESCAPED_UNDERSCORE.size() + 1 : 1;
    const size_t units = c >= 0x10000 ? 2 : 1;
    if (written_code_points + code_points > CELL_TEXT_LIMIT ||
        shown_utf16_units + units > CELL_TEXT_LIMIT) {
      break;
    }
    written_code_points += code_points;
    shown_utf16_units += units;
    if (escape) out.append(ESCAPED_UNDERSCORE);
    if (step.kind == Utf8Step::Kind::code_point) {
      out.append(text.substr(start, step.length));
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

}  // namespace quorvane
