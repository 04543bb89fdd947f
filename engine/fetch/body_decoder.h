// Turning a response body into text: the declared charset unless it is "iso-8859-1", else the
// detector's guess, else UTF-8. Usable without any HTTP (the inspect command decodes files).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class CharsetSource {
  declared,  // the Content-Type charset
  detected,  // the detector's guess from the bytes
  fallback,  // neither gave a usable answer: UTF-8
  given,     // named by the user (a file read with an encoding given)
};

struct DecodedBody {
  std::string text;      // UTF-8; bytes invalid in the encoding became U+FFFD
  std::string encoding;  // converter used, e.g. "GB18030" for a page labelled gb2312
  CharsetSource source = CharsetSource::fallback;
};

// `declared_charset` is the charset parameter of the Content-Type ("" when none). A declared
// "iso-8859-1" (any case) or a name the converter library does not know goes to the detector.
// The GB family (gb2312, gbk, x-gbk, cp936, gb18030, ...) decodes as GB18030, its superset.
// A leading byte-order mark is dropped. Never throws for any input bytes.
DecodedBody decode_body(std::string_view bytes, std::string_view declared_charset);

// The bytes decoded with an encoding that the user named (a charset label such as "gbk"), with
// the same label rules and the same byte-order-mark rule as decode_body. No value when the label
// names no known encoding.
std::optional<DecodedBody> decode_with_label(std::string_view bytes, std::string_view label);

// The charset parameter of a Content-Type value, unquoted and trimmed; "" when there is none.
std::string charset_from_content_type(std::string_view content_type);

// "declared", "detected", "default" or "given".
std::string_view charset_source_name(CharsetSource source);

}  // namespace quorvane
