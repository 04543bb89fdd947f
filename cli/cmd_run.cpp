// Placeholder until the run command lands; it reports itself as unavailable.
#include "cli/commands.h"

namespace quorvane::cli {

int cmd_run(const Args&) { return usage_error("the run command is not available in this build"); }

}  // namespace quorvane::cli
