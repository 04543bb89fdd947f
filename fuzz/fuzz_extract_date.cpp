// A date is empty or a real calendar date of 2000-2099 written YYYY-MM-DD.
#include <string>

#include "engine/core/local_clock.h"
#include "engine/core/text_helpers.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string date = extract_date(text);
  if (!date.empty()) {
    FUZZ_CHECK(date.size() == 10 && date.starts_with("20"));
    FUZZ_CHECK(parse_ymd_midnight(date).has_value());
  }
  return 0;
}
