#include "ui/record_table_model.h"

#include <iterator>

namespace quorvane {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int RecordTableModel::rowCount(const QModelIndex& parent) const {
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
  return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= SHOWN_COLUMN_COUNT) return {};
  if (role == Qt::DisplayRole) {
    return to_qstring(SHOWN_COLUMNS[static_cast<std::size_t>(section)]->shown->heading);
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void RecordTableModel::append(std::vector<ArticleRecord> batch) {
  if (batch.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
  records_.insert(records_.end(), std::make_move_iterator(batch.begin()),
                  std::make_move_iterator(batch.end()));
  endInsertRows();
}

void RecordTableModel::clear() {
  if (records_.empty()) return;
  beginResetModel();
  records_.clear();
  records_.shrink_to_fit();  // a cleared table gives its memory back
  endResetModel();
}

QStringList RecordTableModel::column_ids() {
  QStringList ids;
  for (const RecordColumn* column : SHOWN_COLUMNS) ids << to_qstring(column->shown->id);
  return ids;
}

}  // namespace quorvane
