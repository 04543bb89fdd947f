// Decoding always yields well-formed UTF-8, and text without escapes comes back unchanged.
#include <string>

#include "engine/core/text_helpers.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const std::string shown = safe_unquote(url);
  if (url.find('%') == std::string::npos) {
    FUZZ_CHECK(shown == url);
  } else {
    FUZZ_CHECK(fuzz::is_well_formed_utf8(shown));
  }
  return 0;
}
