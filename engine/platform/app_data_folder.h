// The user's data folder of an application, computed without the window's toolkit but the same
// as the toolkit's application data location (Qt's AppDataLocation) for the same names:
// Linux: $XDG_DATA_HOME (when absolute) or $HOME/.local/share, then /ORGANIZATION/APPLICATION;
// Windows: the roaming application data folder, then \ORGANIZATION\APPLICATION.
#pragma once

#include <filesystem>
#include <string_view>

namespace quorvane {

std::filesystem::path app_data_folder(std::string_view organization, std::string_view application);

}  // namespace quorvane
