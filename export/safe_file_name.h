// The school part of an output file name comes from web pages and user input. These rules make
// it a plain file name on Windows and Linux, so a file can never land outside its folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// Caps that leave room for the rest of the file name and a temporary suffix within the usual
// 255-byte (Linux) and 255-unit (Windows) name limits.
inline constexpr size_t SAFE_NAME_MAX_CODE_POINTS = 80;
inline constexpr size_t SAFE_NAME_MAX_BYTES = 150;

// Non-empty well-formed UTF-8 within the caps, with no control character, none of <>:"/\|?*,
// no trailing dot or space, and not a Windows device name (CON, NUL, COM1, ... with or without
// an extension).
bool is_safe_file_name_part(std::string_view name);

// The name unchanged when it is safe; otherwise each unsafe character replaced by "_", cut to
// the caps, trailing dots and spaces dropped, "_" put in front of a device name, and "_" for
// what is left empty. The result is always safe.
std::string make_safe_file_name_part(std::string_view name);

}  // namespace quorvane
