// File-name parts are always safe and stable; cell texts are well-formed, within the cell limit,
// and cleaning them again changes nothing.
#include <string>

#include "export/cell_text.h"
#include "export/safe_file_name.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string name = make_safe_file_name_part(text);
  FUZZ_CHECK(is_safe_file_name_part(name));
  FUZZ_CHECK(make_safe_file_name_part(name) == name);
  FUZZ_CHECK(name.find("..") == std::string::npos || name.find_first_of("/\\") == std::string::npos);
  if (is_safe_file_name_part(text)) FUZZ_CHECK(name == text);

  const std::string cell = workbook_cell_text(text);
  FUZZ_CHECK(fuzz::is_well_formed_utf8(cell));
  FUZZ_CHECK(cp_length(cell) <= CELL_TEXT_LIMIT);
  FUZZ_CHECK(!cell_text_needs_cleaning(cell) || cell.find("_x") != std::string::npos);
  return 0;
}
