// What the fetcher accepts as an address, and the form it sends.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Throws FetchError unless `url` is an absolute http or https address with a host and without
// control characters.
void check_fetch_address(std::string_view url);

// The address as sent: bytes outside ASCII and spaces after the host are percent-encoded, as
// a browser does; the host and everything already encoded stay as they are.
std::string request_form(std::string_view url);

// `text` with its bytes outside ASCII and its spaces percent-encoded, the rest as it is.
std::string encode_wide_bytes(std::string_view text);

}  // namespace quorvane
