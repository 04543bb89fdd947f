// Whether the program's standard error is a terminal (a progress line can be drawn there).
#pragma once

namespace quorvane {

bool stderr_is_terminal();

}  // namespace quorvane
