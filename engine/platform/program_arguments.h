// The program's command-line arguments as UTF-8 text. On Windows the narrow argv is in the ANSI
// code page, which cannot hold most Chinese file names, so the wide command line is read instead.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

// Every argument after the program's name, as UTF-8.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace quorvane
