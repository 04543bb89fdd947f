// The counts in a display call's reply, read as the page's script would put them in place.
#pragma once

#include <string>
#include <vector>

#include "engine/counts/count_calls.h"
#include "engine/fetch/page_fetcher.h"

namespace quorvane {

struct ReplyCounts {
  std::vector<std::string> counts;  // one per slot of the call, digits; empty when `problem`
  std::string problem;              // why the reply shows no count; "" when it does
};

// Only a 200 reply counts, as in the page's script; a redirect is not followed.
ReplyCounts counts_in_reply(const CountCall& call, const ScriptReply& reply);

}  // namespace quorvane
