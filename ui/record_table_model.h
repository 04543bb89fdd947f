// The results table's rows: the records shown since the last clearing, in arrival order. The
// model owns them, so the table and the controller's `records` can never disagree.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "engine/core/records.h"

namespace quorvane {

struct TableColumn {
  std::string_view id;
  std::string_view heading;
  int width;  // initial width in pixels
  std::string ArticleRecord::*field;
};

inline constexpr int TABLE_COLUMN_COUNT = 9;

inline const std::array<TableColumn, TABLE_COLUMN_COUNT> TABLE_COLUMNS = {{
    {"school", "学校", 120, &ArticleRecord::school_name},
    {"source_type", "来源类型", 90, &ArticleRecord::source_type},
    {"source_domain", "来源域名", 180, &ArticleRecord::source_domain},
    {"is_main", "主域", 60, &ArticleRecord::is_main_domain},
    {"trust", "可信度", 70, &ArticleRecord::trust_level},
    {"title", "文章标题", 420, &ArticleRecord::article_title},
    {"date", "发布时间", 90, &ArticleRecord::publish_time},
    {"views", "浏览量", 70, &ArticleRecord::view_count},
    {"status", "状态", 180, &ArticleRecord::status},
}};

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
