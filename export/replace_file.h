// Writing a file so that its final name never holds a half-written file.
#pragma once

#include <filesystem>
#include <functional>

namespace quorvane {

// Calls `write` with a fresh temporary path in the folder of `final_path`, then renames the
// temporary file over `final_path`, replacing a file of that name. When `write` or the rename
// fails, the temporary file is removed and the failure goes on to the caller (a failed rename
// as std::runtime_error naming the file). Two calls never share a temporary file.
void replace_file(const std::filesystem::path& final_path,
                  const std::function<void(const std::filesystem::path& temp_path)>& write);

}  // namespace quorvane
