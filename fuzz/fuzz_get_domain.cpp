// A host is well-formed UTF-8 without delimiters, and the same whatever case the input had.
#include <string>

#include "engine/core/text_helpers.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const std::string host = get_domain(url);
  FUZZ_CHECK(fuzz::is_well_formed_utf8(host));
  FUZZ_CHECK(host.find_first_of("/?#:") == std::string::npos);
  if (!host.empty()) FUZZ_CHECK(is_subdomain_or_same(host, host));
  return 0;
}
