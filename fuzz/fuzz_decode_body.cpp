// Any bytes under any label decode to well-formed UTF-8: exactly what the chosen converter gives,
// less one leading byte-order mark (the signature). A second U+FEFF is page text and stays.
// The first input byte picks the declared label; the rest is the body.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fetch/body_decoder.h"
#include "engine/fetch/icu_decoder.h"
#include "fuzz/fuzz_check.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr std::array<std::string_view, 12> labels = {
      "", "utf-8", "gb2312", "GBK", "gb18030", "big5", "iso-8859-1", "latin-1", "shift_jis",
      "utf-16", "no-such-charset", "windows-1252"};
  if (size == 0) return 0;
  const std::string_view label = labels[data[0] % labels.size()];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const DecodedBody decoded = decode_body(body, label);
  FUZZ_CHECK(fuzz::is_well_formed_utf8(decoded.text));
  FUZZ_CHECK(!decoded.encoding.empty());
  const std::optional<std::string> converted = decode_with_converter(body, decoded.encoding);
  FUZZ_CHECK(converted.has_value());
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  const std::string_view expected = converted->starts_with(bom)
                                        ? std::string_view(*converted).substr(bom.size())
                                        : std::string_view(*converted);
  FUZZ_CHECK(decoded.text == expected);
  if (body.empty()) FUZZ_CHECK(decoded.text.empty());
  return 0;
}
