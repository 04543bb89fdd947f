// Placeholder until the inspect command lands; it reports itself as unavailable.
#include "cli/commands.h"

namespace quorvane::cli {

int cmd_inspect(const Args&) { return usage_error("the inspect command is not available in this build"); }

}  // namespace quorvane::cli
