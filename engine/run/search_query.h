// The web search request address for one query.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// UTF-8 bytes percent-encoded with upper-case hex digits, except the RFC 3986 unreserved
// characters (ASCII letters, digits, "-", ".", "_", "~") and "/", which stay as they are.
std::string percent_encode_query(std::string_view query);

// search_base + "/search?q=" + the encoded query; the one key "q" is the only parameter.
std::string search_request_address(std::string_view search_base, std::string_view query);

}  // namespace quorvane
