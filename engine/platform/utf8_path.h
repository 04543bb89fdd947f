// Paths from and to UTF-8 text: the one way the program turns text into a file-system path.
// std::filesystem would read a plain std::string in the ANSI code page on Windows, which cannot
// hold most Chinese names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace quorvane
