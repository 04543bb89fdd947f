// Invariant checks for fuzz targets: a broken invariant aborts with a message, which libFuzzer
// reports as a crash with the input saved.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/unicode_text.h"

#define FUZZ_CHECK(condition)                                                       \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                       \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

namespace quorvane::fuzz {

inline bool is_well_formed_utf8(std::string_view s) { return to_utf8(to_u32(s)) == s; }

}  // namespace quorvane::fuzz
