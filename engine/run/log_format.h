// The one place where a run's notices become log messages (without the time stamp).
#pragma once

#include <optional>
#include <string>

#include "engine/run/run_notice.h"

namespace quorvane {

// The log message of a notice, or nothing for notices that are not logged (rows, article reads,
// the run's last word).
std::optional<std::string> log_message(const RunNotice& notice);

}  // namespace quorvane
