// The 汇总 tab's table: one row per school of the rows on screen, with the columns of the
// workbook's 学校汇总. Sorted through a proxy on SORT_ROLE, so numbers sort as numbers.
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "export/summaries.h"

namespace quorvane {

class SchoolSummaryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;
  static constexpr int SORT_ROLE = Qt::UserRole;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void set_rows(std::vector<SchoolSummaryRow> rows);
  const std::vector<SchoolSummaryRow>& rows() const { return rows_; }

 private:
  std::vector<SchoolSummaryRow> rows_;
};

// The colour that marks a quiet school, in both tabs.
inline constexpr const char* QUIET_ROW_COLOUR = "#ffe3c4";

}  // namespace quorvane
