// How long a server asked the client to wait before the next request (the Retry-After header).
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace quorvane {

// The wait a Retry-After value asks for: whole seconds ("120"), or an HTTP date, counted from
// `now` (a date in the past asks for no wait). Nothing for an empty or unreadable value.
std::optional<std::chrono::seconds> retry_after_wait(std::string_view value,
                                                     std::chrono::system_clock::time_point now);

}  // namespace quorvane
