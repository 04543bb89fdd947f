// Decoding bytes with a named converter of the ICU library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The bytes decoded to UTF-8 with the converter `name`; every byte sequence that is invalid or
// unassigned in that encoding becomes U+FFFD (never the SUB control some single-byte converters
// would give). No value when the library does not know the name.
std::optional<std::string> decode_with_converter(std::string_view bytes, const std::string& name);

}  // namespace quorvane
