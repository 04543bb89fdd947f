// Reading a number field's text as a whole number when a run starts.
#pragma once

#include <optional>

#include <QString>

namespace quorvane {

// Surrounding whitespace is ignored; an optional sign and ASCII digits are a number. Anything
// else (empty text, letters, a fraction, a value beyond 64 bits) is not.
std::optional<long long> parse_whole_number(const QString& text);

}  // namespace quorvane
