// The one description of a record's 14 columns: its key in JSON and export code, its header in
// the workbook and the CSV file, its width on the workbook's detail sheet, and, for the 9 the
// window's table shows, that table's column id, heading and initial width.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/records.h"

namespace quorvane {

// A column of the window's results table.
struct ShownColumn {
  std::string_view id;
  std::string_view heading;
  int width;  // initial width in pixels
};

struct RecordColumn {
  std::string_view field;   // key in the command's row JSON
  std::string_view header;  // header in the workbook and the CSV file
  double sheet_width;       // in character units; a Chinese character takes about two
  std::string ArticleRecord::*member;
  std::optional<ShownColumn> shown;  // none for the columns the window leaves out
};

// In record order, which is the order of the exported columns.
extern const std::array<RecordColumn, ARTICLE_RECORD_FIELD_COUNT> RECORD_COLUMNS;

inline constexpr int SHOWN_COLUMN_COUNT = 9;

// The columns the window's table shows, in its order (record order), each with its `shown` set.
extern const std::array<const RecordColumn*, SHOWN_COLUMN_COUNT> SHOWN_COLUMNS;

}  // namespace quorvane
