/*
 * Makes text well-formed for the writers by walking it with read_utf8, returning good text as a
 * plain copy and rebuilding the rest.
 */
#include "export/well_formed_utf8.h"

#include "engine/core/utf8.h"

namespace quorvane {

bool is_well_formed_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // ASCII bytes are passed over without a full decoding step, which keeps the check cheap for
    // mostly ASCII text.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = read_utf8(text, i);
    if (step.kind != Utf8Step::Kind::code_point) return false;
    i += step.length;
  }
  return true;
}

std::string well_formed_utf8(std::string_view text) {
  if (is_well_formed_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = read_utf8(text, i);
    switch (step.kind) {
      case Utf8Step::Kind::code_point:
        out.append(text.substr(i, step.length));
        break;
      case Utf8Step::Kind::ill_formed:
        append_utf8(out, step.value);
        break;
      // Nothing is appended, so the surrogate vanishes without a replacement character.
      case Utf8Step::Kind::surrogate:
        break;
    }
    i += step.length;
  }
  return out;
}

}  // namespace quorvane
