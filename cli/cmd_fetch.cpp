// Placeholder until the fetch command lands; it reports itself as unavailable.
#include "cli/commands.h"

namespace quorvane::cli {

int cmd_fetch(const Args&) { return usage_error("the fetch command is not available in this build"); }

}  // namespace quorvane::cli
