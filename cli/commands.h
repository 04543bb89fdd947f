// Sub-commands of quorvane-cli. Each takes the arguments after its own name and returns the
// process exit code: 0 success, 1 failure, 2 bad arguments.
#pragma once

#include <string>
#include <vector>

namespace quorvane::cli {

using Args = std::vector<std::string>;

int cmd_entries(const Args& args);
int cmd_fetch(const Args& args);
int cmd_inspect(const Args& args);
int cmd_run(const Args& args);
int cmd_score(const Args& args);

// Prints "quorvane-cli: {message}" and the usage text to standard error; returns 2.
int usage_error(const std::string& message);

}  // namespace quorvane::cli
