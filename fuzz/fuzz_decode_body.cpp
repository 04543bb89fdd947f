// Any bytes under any label decode to well-formed UTF-8 without a byte-order mark in front.
// The first input byte picks the declared label; the rest is the body.
#include <array>
#include <string>
#include <string_view>

#include "engine/fetch/body_decoder.h"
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
  FUZZ_CHECK(!decoded.text.starts_with("\xEF\xBB\xBF"));
  FUZZ_CHECK(!decoded.encoding.empty());
  if (body.empty()) FUZZ_CHECK(decoded.text.empty());
  return 0;
}
