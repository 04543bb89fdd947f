// Records as the journal's queries read them back: one column list and one row reader for every
// query that selects records, in the order of the record's columns (their JSON keys are the
// table's column names).
#pragma once

#include <string>

#include "engine/core/records.h"
#include "journal/journal_database.h"

namespace quorvane {

// "school_name, source_type, …, view_text_raw".
const std::string& record_column_list();

// The record in the statement's current row, its columns from `first` on.
ArticleRecord record_in_row(const JournalStatement& row, int first = 0);

}  // namespace quorvane
