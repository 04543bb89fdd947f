// An item of the result queue: a row, or the run's last word ("done" or "error").
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"

namespace quorvane {

inline constexpr std::string_view EVENT_ROW = "row";
inline constexpr std::string_view EVENT_DONE = "done";
inline constexpr std::string_view EVENT_ERROR = "error";

struct RunEvent {
  std::string kind;      // "row", "done" or "error"
  ArticleRecord record;  // for "row"
  std::string text;      // the file path for "done", the failure text for "error"

  static RunEvent row(ArticleRecord r) { return {std::string(EVENT_ROW), std::move(r), {}}; }
  static RunEvent done(std::string path) { return {std::string(EVENT_DONE), {}, std::move(path)}; }
  static RunEvent error(std::string message) {
    return {std::string(EVENT_ERROR), {}, std::move(message)};
  }
};

}  // namespace quorvane
