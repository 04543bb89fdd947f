/*
 * Decodes bytes to UTF-8 through a pair of ICU converters, with UTF-16 as the pivot between them.
 * The source converter gets a callback that writes U+FFFD for bad input, so such bytes do not stop
 * the conversion. The output buffer grows until everything fits and is then cut to the length
 * written.
 */
#include "engine/fetch/icu_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <memory>

namespace quorvane {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Writes U+FFFD for each bad sequence; ICU's own substitute is U+001A for some code pages.
void replace_with_fffd(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* status) {
  // ICU also calls this when a converter is reset, closed or cloned; there is no bad input then,
  // so nothing may be written.
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  *status = U_ZERO_ERROR;
  static const UChar REPLACEMENT = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &REPLACEMENT, 1, 0, status);
}

ConverterPtr open_converter(const std::string& name) {
  // An empty name would open the platform default; an embedded NUL would cut the name.
  if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name.c_str(), &status));
  // Some names open with a warning (U_AMBIGUOUS_ALIAS_WARNING); only a failure counts.
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

}  // namespace

std::optional<std::string> decode_with_converter(std::string_view bytes, const std::string& name) {
  ConverterPtr source = open_converter(name);
  if (!source) return std::nullopt;
  ConverterPtr utf8 = open_converter("UTF-8");
  if (!utf8) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(source.get(), &replace_with_fffd, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;

  // A first guess: 100 input bytes get 166. The added 16 keeps the size above zero for empty
  // input, so the doubling below can make progress.
  std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
  char* target = out.data();
  const char* input = bytes.data();
  const char* input_end = input + bytes.size();
  std::array<UChar, 4096> pivot{};
  // These two pointers mark pivot text decoded but not yet written, so they must survive from one
  // round to the next.
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  bool first_call = true;
  for (;;) {
    status = U_ZERO_ERROR;
    ucnv_convertEx(utf8.get(), source.get(), &target, out.data() + out.size(), &input, input_end,
                   pivot.data(), &pivot_source, &pivot_target, pivot.data() + pivot.size(),
                   first_call, /*flush=*/true, &status);
    // A further reset would discard the converter state and the pending pivot text in the middle
    // of the input.
    first_call = false;
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    const size_t used = static_cast<size_t>(target - out.data());
    out.resize(out.size() * 2);
    // The resize may move the buffer, so the write position is rebuilt from its offset. The input
    // pointer stays where ICU left it, and the next round continues from there.
    target = out.data() + used;
  }
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<size_t>(target - out.data()));
  return out;
}

}  // namespace quorvane
