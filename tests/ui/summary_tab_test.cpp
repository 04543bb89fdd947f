// The 汇总 tab beside 明细: per-school figures that follow the rows as they arrive, sortable, with
// a bar per school; quiet schools are marked in both tabs; the threshold field reaches the run.
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTest>

#include "site_parts.h"
#include "ui/school_bar_chart.h"
#include "ui/school_summary_model.h"
#include "window_fixture.h"

namespace quorvane::testing {
namespace {

ArticleRecord published(const std::string& school, int days_ago, int n) {
  ArticleRecord record = sample_record(n);
  record.school_name = school;
  record.publish_time = day_before_today(days_ago);
  return record;
}

class SummaryTabTest : public WindowTest {
 protected:
  void deliver(const std::vector<ArticleRecord>& records) {
    for (const ArticleRecord& record : records) app->channel().put_event(RunEvent::row(record));
    app->poll_queues();
  }
  // The summary table's column as shown, top to bottom.
  QStringList shown_column(int column) {
    QStringList values;
    QAbstractItemModel* model = app->summary_table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      values << model->index(row, column).data().toString();
    }
    return values;
  }
};

TEST_F(SummaryTabTest, TheTabsAreDetailThenSummaryAndTheThresholdFieldReachesTheRun) {
  QTabWidget* tabs = app->result_tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("明细"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("汇总"));
  EXPECT_EQ(tabs->widget(0), app->tree());
  EXPECT_EQ(app->quiet_days_var().get(), QStringLiteral("14"));

  type_entries(QStringLiteral("测试大学"));
  ASSERT_NE(spin("spin_quiet_days"), nullptr);
  app->quiet_days_var().set(QStringLiteral("21"));
  EXPECT_EQ(spin("spin_quiet_days")->text(), QStringLiteral("21"));
  press(QStringLiteral("开始采集"));
  ASSERT_EQ(runs.calls.size(), 1u);
  EXPECT_EQ(runs.calls[0].quiet_days, 21);
}

TEST_F(SummaryTabTest, FiguresFollowTheRowsAndQuietSchoolsAreMarkedInBothTabs) {
  type_entries(QStringLiteral("甲校\n乙校\n丙校"));
  press(QStringLiteral("开始采集"));
  EXPECT_EQ(app->summary_table()->model()->rowCount(), 0);

  // The first school finishes: one row in the summary, one bar.
  deliver({published("甲校", 0, 1), published("甲校", 3, 2)});
  EXPECT_EQ(shown_column(0), QStringList({QStringLiteral("甲校")}));
  ASSERT_EQ(app->summary_chart()->bars().size(), 1u);

  // Then a school quiet for 20 days and one whose only row is a placeholder.
  ArticleRecord nothing;
  nothing.school_name = "丙校";
  nothing.status = std::string(STATUS_NO_ARTICLE);
  deliver({published("乙校", 20, 3), published("乙校", 25, 4), published("乙校", 30, 5), nothing});
  // Sorted by 文章数, most first, until the user picks another column.
  EXPECT_EQ(shown_column(0),
            QStringList({QStringLiteral("乙校"), QStringLiteral("甲校"), QStringLiteral("丙校")}));
  EXPECT_EQ(shown_column(1), QStringList({"3", "2", "0"}));
  EXPECT_EQ(shown_column(4), QStringList({"20", "0", ""}));
  EXPECT_EQ(shown_column(5), QStringList({QStringLiteral("超过 14 天未发布"), QString(),
                                          QStringLiteral("未找到文章")}));
  const auto& bars = app->summary_chart()->bars();
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].school_name, "乙校");
  EXPECT_TRUE(bars[0].quiet);
  EXPECT_FALSE(bars[1].quiet);

  // Sorting by 距今天数 ascending puts the freshest first; numbers sort as numbers.
  app->summary_table()->sortByColumn(4, Qt::AscendingOrder);
  EXPECT_EQ(shown_column(0),
            QStringList({QStringLiteral("甲校"), QStringLiteral("乙校"), QStringLiteral("丙校")}));

  // In 明细, the quiet school's rows take the quiet colour and its reminder as tooltip.
  QAbstractItemModel* detail = app->tree()->model();
  for (int row = 0; row < detail->rowCount(); ++row) {
    const bool quiet = detail->index(row, 0).data().toString() == QStringLiteral("乙校");
    EXPECT_EQ(detail->index(row, 3).data(Qt::BackgroundRole).isValid(), quiet) << row;
    EXPECT_EQ(detail->index(row, 0).data(Qt::ToolTipRole).toString(),
              quiet ? QStringLiteral("超过 14 天未发布") : QString())
        << row;
  }

  // Clearing empties the tab with the table.
  press(QStringLiteral("清空结果"));
  EXPECT_EQ(app->summary_table()->model()->rowCount(), 0);
  EXPECT_TRUE(app->summary_chart()->bars().empty());
}

}  // namespace
}  // namespace quorvane::testing
