// The results table's rows: the records shown since the last clearing, in arrival order. The
// model owns them, so the table and the controller's `records` can never disagree.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "engine/core/record_columns.h"
#include "engine/core/records.h"
#include "engine/core/row_comparison.h"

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
  // `comparisons` (one per record, or none) mark the articles new since the school's previous
  // run: a bold row, and the tooltip NEW_ARTICLE_TIP on the status cell.
  void append(std::vector<ArticleRecord> batch, const std::vector<RowComparison>& comparisons = {});
  void clear();

  // A deque: growing never moves the rows already shown, so no append stalls on a copy of
  // everything before it.
  const std::deque<ArticleRecord>& records() const { return records_; }
  static QStringList column_ids();
  bool is_new(int row) const;
  // Schools flagged as not publishing lately, with their reminder: their rows take the quiet
  // colour, and the school cell the reminder as its tooltip.
  void set_quiet_schools(std::map<std::string, std::string> quiet);
  bool is_quiet(int row) const;

  static constexpr const char* NEW_ARTICLE_TIP = "新";  // new since the previous run

 private:
  std::deque<ArticleRecord> records_;
  std::deque<bool> new_rows_;
  std::map<std::string, std::string> quiet_schools_;
};

}  // namespace quorvane
