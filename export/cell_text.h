// Turning a record value into text that a workbook cell can hold and that every spreadsheet
// program shows as the value itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// The most characters one cell holds. Spreadsheet programs count UTF-16 units, libxlsxwriter
// counts code points of the text it is handed; a cell text honours both counts.
inline constexpr size_t CELL_TEXT_LIMIT = 32767;

// True when workbook_cell_text would change the text.
bool cell_text_needs_cleaning(std::string_view text);

// The value as a cell can hold it:
// - C0 control characters other than tab, line feed and carriage return, U+FFFE and U+FFFF
//   (none of which XML can carry) and encoded lone surrogates are removed; other ill-formed
//   UTF-8 becomes U+FFFD;
// - a literal "_xHHHH_" gets its "_" written as "_x005F_", because readers decode "_xHHHH_"
//   as an escaped character and would otherwise show something else;
// - the text is cut, at a character boundary, to CELL_TEXT_LIMIT characters.
std::string workbook_cell_text(std::string_view text);

}  // namespace quorvane
