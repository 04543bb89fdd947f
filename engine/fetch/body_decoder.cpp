/*
 * Turns the bytes of a body into UTF-8 text and records which charset was used and where it came
 * from. Candidates are tried in order of trust: the declared charset, the detected one, then
 * UTF-8; a failed attempt yields nullopt and passes control to the next. A caller with a label of
 * its own gets a single attempt and no fallback.
 */
#include "engine/fetch/body_decoder.h"

#include <optional>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/fetch/charset_detector.h"
#include "engine/fetch/charset_label.h"
#include "engine/fetch/icu_decoder.h"

namespace quorvane {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Runs after decoding, when a leading byte order mark has its UTF-8 form whatever the source
// charset was. Only one mark at the very start is dropped.
std::string without_bom(std::string text) {
  if (text.starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
  return text;
}

// The result carries the converter's name, not the label that was passed in.
std::optional<DecodedBody> try_decode(std::string_view bytes, std::string_view label,
                                      CharsetSource source) {
  const std::string name = converter_name_for(label);
  std::optional<std::string> text = decode_with_converter(bytes, name);
  if (!text) return std::nullopt;
  return DecodedBody{without_bom(std::move(*text)), name, source};
}

// Returns a view into the caller's text, empty when the text is all space.
std::string_view trim_ascii_space(std::string_view text) {
  auto is_space_char = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && is_space_char(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space_char(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

DecodedBody decode_body(std::string_view bytes, std::string_view declared_charset) {
  const std::string declared = clean_charset_label(declared_charset);
  // Every byte is valid ISO-8859-1, so trying that label could not fail and detection would never
  // get its turn.
  if (!declared.empty() && !is_iso_8859_1_label(declared)) {
    if (auto decoded = try_decode(bytes, declared, CharsetSource::declared)) return *decoded;
  }
  const std::string guess = detect_charset(bytes);
  if (!guess.empty()) {
    if (auto decoded = try_decode(bytes, guess, CharsetSource::detected)) return *decoded;
  }
  if (auto decoded = try_decode(bytes, "UTF-8", CharsetSource::fallback)) return *decoded;
  // Only reached when the converter library itself is unusable; still give text.
  return DecodedBody{without_bom(to_utf8(to_u32(bytes))), "UTF-8", CharsetSource::fallback};
}

std::optional<DecodedBody> decode_with_label(std::string_view bytes, std::string_view label) {
  return try_decode(bytes, clean_charset_label(label), CharsetSource::given);
}

std::string charset_from_content_type(std::string_view content_type) {
  size_t start = content_type.find(';');
  while (start != std::string_view::npos) {
    const size_t end = content_type.find(';', start + 1);
    // The last parameter runs to the end of the text; an earlier one stops before the next ";".
    std::string_view parameter = content_type.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    const size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) {
      // In "text/html; Charset=GBK" the parameter is " Charset=GBK"; trimming and ignoring case
      // let its name match, and "GBK" goes on to be cleaned. The first charset parameter wins.
      if (equals_ignoring_ascii_case(trim_ascii_space(parameter.substr(0, equals)), "charset"))
        return clean_charset_label(parameter.substr(equals + 1));
    }
    start = end;
  }
  return {};
}

std::string_view charset_source_name(CharsetSource source) {
  switch (source) {
    case CharsetSource::declared:
      return "declared";
    case CharsetSource::detected:
      return "detected";
    case CharsetSource::given:
      return "given";
    case CharsetSource::fallback:
      break;
  }
  return "default";
}

}  // namespace quorvane
