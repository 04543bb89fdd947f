#include "engine/fetch/charset_detector.h"

#include <uchardet/uchardet.h>

#include <memory>
#include <type_traits>

namespace quorvane {

std::string detect_charset(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
      uchardet_new(), &uchardet_delete);
  if (!detector) return {};
  // A non-zero result means the detector ran out of memory; treat it as no answer.
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return {};
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  return name ? std::string(name) : std::string();
}

}  // namespace quorvane
