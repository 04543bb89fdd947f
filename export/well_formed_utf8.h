// Making any record text into text a file format can hold: the writers' rule for ill-formed
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The text with encoded surrogates removed and every other ill-formed subpart replaced by
// U+FFFD, so that every output format receives well-formed UTF-8.
std::string well_formed_utf8(std::string_view text);

// True when well_formed_utf8 would return the text unchanged.
bool is_well_formed_utf8(std::string_view text);

}  // namespace quorvane
