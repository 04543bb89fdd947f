// The seven text, date and address helpers. Pure functions (now_str reads the clock), any
// thread, never fail: every input has a defined result.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quorvane {

// No-break spaces to spaces, every run of whitespace to one space, trimmed.
std::string clean_text(std::string_view text);

// The first real calendar date found by the two date patterns, as "YYYY-MM-DD", or "".
std::string extract_date(std::string_view text);

// Trimmed; kept as is when it starts with http:// or https:// (any case), else "https://"
// in front; "" for blank text.
std::string normalize_url(std::string_view text);

// The authority of an address, lower-cased, cut before its first ':' (RFC 3986 split), or "".
std::string get_domain(std::string_view url);

// Lower-cased, dots stripped at both ends; true when equal or child ends with "." + parent.
bool is_subdomain_or_same(std::string_view child, std::string_view parent);

// Percent-escapes decoded once over UTF-8, for display. Ill-formed bytes give U+FFFD.
std::string safe_unquote(std::string_view url);

// Local time of day "HH:MM:SS".
std::string now_str();
// The same for a given local time (for tests and callers that hold a clock reading).
std::string format_time_of_day(const std::tm& local_time);

}  // namespace quorvane
