// An item of the window's result queue: a row, or the run's last word (done or error).
#pragma once

#include <string>

#include "engine/core/records.h"

namespace quorvane {

enum class RunEventKind { row, done, error };

struct RunEvent {
  RunEventKind kind = RunEventKind::row;
  ArticleRecord record;  // for a row
  std::string text;      // the file path when done, the failure text on error

  static RunEvent row(ArticleRecord r) { return {RunEventKind::row, std::move(r), {}}; }
  static RunEvent done(std::string path) { return {RunEventKind::done, {}, std::move(path)}; }
  static RunEvent error(std::string message) {
    return {RunEventKind::error, {}, std::move(message)};
  }
};

}  // namespace quorvane
