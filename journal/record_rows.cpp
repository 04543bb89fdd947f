/*
 * Builds the column list for selecting records and reads a row back by position, both by walking
 * RECORD_COLUMNS, so names and values keep the same order.
 */
#include "journal/record_rows.h"

#include "engine/core/record_columns.h"

namespace quorvane {

const std::string& record_column_list() {
  static const std::string list = [] {
    std::string columns;
    for (const RecordColumn& column : RECORD_COLUMNS) {
      if (!columns.empty()) columns += ", ";
      columns += column.field;
    }
    return columns;
  }();
  return list;
}

ArticleRecord record_in_row(const JournalStatement& row, int first) {
  ArticleRecord record;
  int column = first;
  // Assigns through a member pointer and moves one column on; with first = 2 the first field comes
  // from column 2.
  for (const RecordColumn& field : RECORD_COLUMNS) record.*field.member = row.text(column++);
  return record;
}

}  // namespace quorvane
