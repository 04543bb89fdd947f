/*
 * Answers the view's questions about the results table from the records, a parallel list of "new"
 * marks, and a map from school name to reminder. Records and marks grow and empty together, so one
 * row number serves both. Quiet schools are looked up by name whenever a cell is asked for, so
 * rows appended later take the colour without further work. Each change is announced to the view
 * through the model's own signals.
 */
#include "ui/record_table_model.h"

#include <iterator>

#include <QColor>
#include <QFont>

#include "ui/school_summary_model.h"

namespace quorvane {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Found by member, so reordering the columns needs no change here. The -1 matches no column, and
// then no cell gets the "new" tooltip.
int status_column() {
  for (std::size_t i = 0; i < SHOWN_COLUMNS.size(); ++i) {
    if (SHOWN_COLUMNS[i]->member == &ArticleRecord::status) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : SHOWN_COLUMN_COUNT;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= SHOWN_COLUMN_COUNT) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    const ArticleRecord& record = records_[static_cast<std::size_t>(index.row())];
    return to_qstring(record.*SHOWN_COLUMNS[static_cast<std::size_t>(index.column())]->member);
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  if (role == Qt::FontRole && is_new(index.row())) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::ToolTipRole && index.column() == status_column() && is_new(index.row())) {
    return QString::fromUtf8(NEW_ARTICLE_TIP);
  }
  if (role == Qt::BackgroundRole && is_quiet(index.row())) {
    return QColor(QLatin1String(QUIET_ROW_COLOUR));
  }
  // at() finds its key because is_quiet has just looked up the same name.
  if (role == Qt::ToolTipRole && index.column() == 0 && is_quiet(index.row())) {
    return to_qstring(
        quiet_schools_.at(records_[static_cast<std::size_t>(index.row())].school_name));
  }
  return {};
}

bool RecordTableModel::is_new(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < new_rows_.size() &&
         new_rows_[static_cast<std::size_t>(row)];
}

bool RecordTableModel::is_quiet(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < records_.size() &&
         quiet_schools_.contains(records_[static_cast<std::size_t>(row)].school_name);
}

void RecordTableModel::set_quiet_schools(std::map<std::string, std::string> quiet) {
  // Setting an equal map again causes no repaint.
  if (quiet == quiet_schools_) return;
  quiet_schools_ = std::move(quiet);
  // An empty table has no first or last cell to name in the signal.
  if (!records_.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole});
  }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= SHOWN_COLUMN_COUNT) return {};
  if (role == Qt::DisplayRole) {
    return to_qstring(SHOWN_COLUMNS[static_cast<std::size_t>(section)]->shown->heading);
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void RecordTableModel::append(std::vector<ArticleRecord> batch,
                              const std::vector<RowComparison>& comparisons) {
  if (batch.empty()) return;
  const int first = rowCount();
  // The last row is inclusive: 3 records added to 10 rows announce rows 10 to 12.
  beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // Every record gets a mark, even where its comparison is absent or undecided; such a row
    // counts as not new. Skipping one would shift the marks of all later rows.
    new_rows_.push_back(i < comparisons.size() && comparisons[i].is_new.value_or(false));
  }
  records_.insert(records_.end(), std::make_move_iterator(batch.begin()),
                  std::make_move_iterator(batch.end()));
  endInsertRows();
}

void RecordTableModel::clear() {
  if (records_.empty()) return;
  // The view drops its indexes and selection on a reset, so both lists are emptied inside it.
  beginResetModel();
  records_.clear();
  records_.shrink_to_fit();  // a cleared table gives its memory back
  new_rows_.clear();
  new_rows_.shrink_to_fit();
  endResetModel();
}

QStringList RecordTableModel::column_ids() {
  QStringList ids;
  for (const RecordColumn* column : SHOWN_COLUMNS) ids << to_qstring(column->shown->id);
  return ids;
}

}  // namespace quorvane
