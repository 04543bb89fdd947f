/*
 * Asks the platform's C library about the stderr descriptor; redirection to a file gives false.
 */
#include "engine/platform/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace quorvane {

bool stderr_is_terminal() {
#ifdef _WIN32
  // Nonzero for any character device, so NUL counts too.
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace quorvane
