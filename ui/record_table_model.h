// The results table's rows: the records shown since the last clearing, in arrival order. The
// model owns them, so the table and the controller's `records` can never disagree.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "engine/core/record_columns.h"
#include "engine/core/records.h"

namespace quorvane {

// The table shows the record columns that have a `shown` part (SHOWN_COLUMNS).
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Appends a batch as one insertion, so the view lays out once per batch, not per row.
  void append(std::vector<ArticleRecord> batch);
  void clear();

  // A deque: growing never moves the rows already shown, so no append stalls on a copy of
  // everything before it.
  const std::deque<ArticleRecord>& records() const { return records_; }
  static QStringList column_ids();

 private:
  std::deque<ArticleRecord> records_;
};

}  // namespace quorvane
