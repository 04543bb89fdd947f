// A normalised address is empty only for blank text, starts with http:// or https://, and
// normalising it again changes nothing.
#include <string>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string url = normalize_url(text);
  FUZZ_CHECK(url.empty() == trim_space(text).empty());
  if (!url.empty()) {
    const std::string head = to_lower_full(url.substr(0, 8));
    FUZZ_CHECK(head.starts_with("http://") || head.starts_with("https://"));
    FUZZ_CHECK(normalize_url(url) == url);
  }
  return 0;
}
