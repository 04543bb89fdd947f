/*
 * Finds the per-user data directory from the system or the environment and appends the given
 * names; it creates nothing on disk.
 */
#include "engine/platform/app_data_folder.h"

#include <cstdlib>
#include <string>

#include "engine/platform/utf8_path.h"

#ifdef _WIN32
#include <objbase.h>
#include <shlobj.h>
#endif

namespace quorvane {

namespace {

std::filesystem::path data_home() {
#ifdef _WIN32
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder) ==
      S_OK) {
    path = std::filesystem::path(folder);
  }
  // Runs after a failed lookup too; CoTaskMemFree accepts null.
  CoTaskMemFree(folder);
  return path;
#else
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return path_from_utf8(xdg);
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives "/.local/share".
  const std::string base = home != nullptr && home[0] != '\0' ? home : "/";
  return path_from_utf8(base) / ".local" / "share";
#endif
}

}  // namespace

std::filesystem::path app_data_folder(std::string_view organization, std::string_view application) {
  std::filesystem::path folder = data_home();
  // An empty name is skipped, because appending an empty path would add a trailing separator.
  if (!organization.empty()) folder /= path_from_utf8(organization);
  if (!application.empty()) folder /= path_from_utf8(application);
  return folder;
}

}  // namespace quorvane
