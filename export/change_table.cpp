/*
 * Turns one article's change into a table row and formats the row's numbers for text output. A
 * cell carries either a text or a number, so a caller can keep numbers numeric or pass them
 * through change_number_text.
 */
#include "export/change_table.h"

#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

double two_decimals(double value) {
  return std::round(value * 100.0) / 100.0;
}

ChangeCell text(std::string_view value) {
  return {std::string(value), std::nullopt};
}

ChangeCell count(std::optional<long long> value) {
  // An unknown count gives an empty cell, which keeps it distinct from a count of 0.
  if (!value) return {};
  return {{}, static_cast<double>(*value)};
}

std::string_view kind_text(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::new_article:
      return CHANGE_NEW;
    case ChangeKind::seen_before:
      return CHANGE_SEEN;
    case ChangeKind::first_collection:
      return CHANGE_FIRST;
    case ChangeKind::no_earlier_run:
      return CHANGE_NONE;
  }
  return {};
}

}  // namespace

std::vector<ChangeCell> change_cells(const ArticleChange& change) {
  std::vector<ChangeCell> cells = {text(change.school), text(kind_text(change.kind))};
  if (change.kind == ChangeKind::first_collection || change.kind == ChangeKind::no_earlier_run) {
    // These kinds describe no single article: two cells are filled and nine empty ones pad the row
    // to the 11 headers.
    cells.resize(CHANGE_HEADERS.size());
    return cells;
  }
  // The order of the pushes must follow CHANGE_HEADERS, as cells are matched to headers by
  // position alone.
  cells.push_back(text(change.title));
  cells.push_back(text(change.publish_time));
  cells.push_back(text(change.url));
  cells.push_back(text(change.previous_run_time));
  cells.push_back({{}, two_decimals(change.days_between)});
  cells.push_back(count(change.views_then));
  cells.push_back(count(change.views_now));
  cells.push_back(count(change.growth()));
  const std::optional<double> per_day = change.growth_per_day();
  cells.push_back(per_day ? ChangeCell{{}, two_decimals(*per_day)} : ChangeCell{});
  return cells;
}

std::string change_number_text(double value) {
  char buffer[64];
  // The 1e15 bound keeps the cast within long long. 12.0 gives "12", 0.5 gives "0.50".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
  }
  return buffer;
}

}  // namespace quorvane
