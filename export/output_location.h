// Where a result file goes: the folder, the time stamp and the file name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/local_clock.h"
#include "engine/core/records.h"

namespace quorvane {

// The school part used when the records name no school or several.
inline constexpr std::string_view BATCH_SCHOOL_PART = "批量学校";

// The current working directory joined with "school_media_output", worked out anew each call.
std::string default_output_dir();

// The folder text trimmed; the default output folder when nothing is left. The folder is created
// with its missing parents. Throws std::runtime_error naming the folder when that fails.
std::filesystem::path prepare_output_folder(const std::string& folder_text);

// prepare_output_folder, then a file is made in the folder and removed again, so a run finds out
// at its start, not after an hour of collecting, that its file cannot be written there. Throws
// std::runtime_error naming the folder when either step fails.
std::filesystem::path check_output_folder(const std::string& folder_text);

// "YYYYMMDD_HHMMSS" of a local date and time.
std::string format_timestamp(LocalDateTime when);

// The one distinct non-empty school name of the records, or BATCH_SCHOOL_PART for none or
// several. Not yet made safe for a file name.
std::string school_part(const std::vector<ArticleRecord>& records);

// What a result file holds, as its name says it.
inline constexpr std::string_view RESULTS_FILE_WORD = "内容监测结果";
inline constexpr std::string_view CHANGES_FILE_WORD = "较上次变化";

// "{school_part}_{what}_{timestamp}{extension}", the school part made safe first.
std::string output_file_name(std::string_view school, std::string_view timestamp,
                             std::string_view extension, std::string_view what = RESULTS_FILE_WORD);

}  // namespace quorvane
