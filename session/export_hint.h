// Telling the user how to get at records that are in the journal but in no file.
#pragma once

#include <cstddef>
#include <string>

#include "journal/journal_address.h"

namespace quorvane {

// The sentence that follows a failed write: where the records are and the two ways to export
// them (the window's offer at its next start, or the command).
std::string export_hint(const JournalAddress& journal, long long run, std::size_t record_count);

}  // namespace quorvane
