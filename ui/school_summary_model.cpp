/*
 * Serves the per-school figures as a flat table, one row per school. set_rows replaces the whole
 * content, and the view then asks data for each cell by role: text, sort key, background or
 * alignment. Display and sorting share one helper, shown, and differ only where a school has no
 * day count.
 */
#include "ui/school_summary_model.h"

#include <limits>

#include <QColor>

namespace quorvane {

namespace {

// The order must match SCHOOL_SUMMARY_HEADERS, which headerData indexes by section; COLUMN_COUNT
// stays last so that it equals the number of columns.
enum Column { NAME, ARTICLES, WITH_VIEWS, NEWEST, DAYS, REMINDER, COLUMN_COUNT };

QString to_qstring(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant shown(const SchoolSummaryRow& row, int column) {
  switch (column) {
    case NAME:
      return to_qstring(row.school_name);
    case ARTICLES:
      // Counts stay numbers rather than text, so sorting on them puts 9 before 10.
      return row.article_count;
    case WITH_VIEWS:
      return row.with_view_count;
    case NEWEST:
      return to_qstring(row.newest_date);
    case DAYS:
      return row.days_since ? QVariant(*row.days_since) : QVariant(QString());
    case REMINDER:
      return to_qstring(row.reminder);
    default:
      return {};
  }
}

}  // namespace

int SchoolSummaryModel::rowCount(const QModelIndex& parent) const {
  // Zero under a valid parent keeps the table flat: no cell has child rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SchoolSummaryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant SchoolSummaryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT) return {};
  const SchoolSummaryRow& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return shown(row, index.column());
  if (role == SORT_ROLE) {
    // A school without a date sorts as the quietest of all.
    if (index.column() == DAYS)
      return row.days_since.value_or(std::numeric_limits<long long>::max());
    return shown(row, index.column());
  }
  if (role == Qt::BackgroundRole && row.quiet) return QColor(QLatin1String(QUIET_ROW_COLOUR));
  if (role == Qt::TextAlignmentRole) {
    const bool number =
        index.column() == ARTICLES || index.column() == WITH_VIEWS || index.column() == DAYS;
    return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

QVariant SchoolSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= COLUMN_COUNT) {
    return {};
  }
  return to_qstring(SCHOOL_SUMMARY_HEADERS[static_cast<std::size_t>(section)]);
}

void SchoolSummaryModel::set_rows(std::vector<SchoolSummaryRow> rows) {
  // The rows must change between the begin and end calls: views then drop their old indexes, which
  // could point past the end of a shorter list.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

}  // namespace quorvane
