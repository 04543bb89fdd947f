// Every entry has a non-empty trimmed one-line name and only distinct addresses with a host.
#include <set>
#include <string>

#include "engine/core/input_entries.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const InputEntry& e : parse_input_entries(text)) {
    FUZZ_CHECK(!e.school_name.empty());
    FUZZ_CHECK(trim_space(e.school_name) == e.school_name);
    // Checked by code point, since a line break outside ASCII takes several UTF-8 bytes.
    for (char32_t c : to_u32(e.school_name)) FUZZ_CHECK(!is_line_break(c));
    // Fresh for each entry: an address may recur in another entry, but not twice in one.
    std::set<std::string> seen;
    for (const std::string& a : e.manual_sources) {
      // Addresses must come out already normalised; otherwise two spellings of one address could
      // pass as distinct below.
      FUZZ_CHECK(normalize_url(a) == a);
      FUZZ_CHECK(!get_domain(a).empty());
      FUZZ_CHECK(seen.insert(a).second);
    }
  }
  return 0;
}
