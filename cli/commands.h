// Sub-commands of quorvane-cli. Each takes the arguments after its own name and returns the
// process exit code: 0 success, 1 failure, 2 bad arguments.
#pragma once

#include "cli/command_line.h"

namespace quorvane::cli {

int cmd_entries(const Args& args);
int cmd_export(const Args& args);
int cmd_fetch(const Args& args);
int cmd_history(const Args& args);
int cmd_inspect(const Args& args);
int cmd_join(const Args& args);
int cmd_run(const Args& args);
int cmd_score(const Args& args);

}  // namespace quorvane::cli
