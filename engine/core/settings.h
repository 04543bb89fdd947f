// Fixed settings of the tool. Nothing here is read from a file or the environment.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane {

// The version is defined once, in the project's CMakeLists.txt.
inline constexpr std::string_view APP_VERSION = QUORVANE_VERSION;
inline constexpr std::string_view APP_TITLE = "Quorvane v" QUORVANE_VERSION;
inline constexpr int DEFAULT_DAYS = 30;
inline constexpr int DEFAULT_MAX_ARTICLES = 80;
inline constexpr int DEFAULT_MAX_PAGES = 12;
// A school whose newest article is older than this many days is flagged as not updating.
inline constexpr int DEFAULT_QUIET_DAYS = 14;
// Seconds allowed for connecting and for each wait for data.
inline constexpr int TIMEOUT = 12;
// Most article fetches per source.
inline constexpr int MAX_DETAIL_FETCH = 120;
inline constexpr std::string_view USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36";
// The name this tool answers to in a site's robots.txt (a "User-agent:" group), besides "*".
inline constexpr std::string_view ROBOTS_AGENT_TOKEN = "Quorvane";
// A robots.txt larger than this is not read: the site is treated as having no rules.
inline constexpr std::size_t MAX_ROBOTS_BYTES = 500 * 1024;
// Longest pause kept between requests to one host when its robots.txt asks for one.
inline constexpr int MAX_CRAWL_DELAY_SECONDS = 30;
// Longest wait for a server that answered 429 or 503 with Retry-After.
inline constexpr int MAX_RETRY_WAIT_SECONDS = 60;
// The names the window gives its toolkit; the user's data folder (where the run journal lives)
// is named after them, for the window and the command alike.
inline constexpr std::string_view APP_ORGANIZATION = "Quorvane";
inline constexpr std::string_view APP_NAME = "quorvane";
// The run journal's file name in the user's data folder.
inline constexpr std::string_view JOURNAL_FILE_NAME = "journal.sqlite3";
// Folder name under the working directory where files go when no folder is given.
inline constexpr std::string_view DEFAULT_OUTPUT_FOLDER_NAME = "school_media_output";

}  // namespace quorvane
