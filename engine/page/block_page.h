// Whether an answer is a web firewall's block or challenge instead of the page asked for: a
// page that only runs a script (which would check the visitor and set a cookie) or that says the
// visit was intercepted. The tool never runs such a script nor tries to pass the check.
#pragma once

#include <string_view>

namespace quorvane {

// True for an error answer that a firewall gives: 403, 412, 521 or 503 with a script-only page
// or an interception notice.
bool is_block_answer(long status, std::string_view body);

// True for a page sent with 200 that is nothing but such a challenge script or notice: no
// words to read beyond the notice, no links to follow.
bool is_block_page(std::string_view body);

}  // namespace quorvane
