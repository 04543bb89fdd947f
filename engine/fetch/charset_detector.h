// Guessing a body's encoding from its bytes alone.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The detector's name for the encoding (e.g. "GB18030", "UTF-8", "BIG5"), or "" when it has
// no answer (always so for an empty body).
std::string detect_charset(std::string_view bytes);

}  // namespace quorvane
