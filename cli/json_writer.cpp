/*
 * Builds JSON text by appending to a string, one code point at a time; arrays are made by joining
 * literals from json_string, so escaping happens in one place.
 */
#include "cli/json_writer.h"

#include <cstdio>

#include "engine/core/unicode_text.h"
#include "engine/core/utf8.h"

namespace quorvane::cli {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  // Re-encoding through code points replaces ill-formed bytes with U+FFFD.
  for (char32_t c : to_u32(text)) {
    switch (c) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x2028 || c == 0x2029) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          append_utf8(out, c);
        }
    }
  }
  out += '"';
  return out;
}

std::string json_string_array(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ",";
    out += json_string(texts[i]);
  }
  out += "]";
  return out;
}

}  // namespace quorvane::cli
