// Broken-down local time of a time_t: the one platform call for local time.
#pragma once

#include <ctime>

namespace quorvane {

inline std::tm local_tm(std::time_t t) {
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}

}  // namespace quorvane
