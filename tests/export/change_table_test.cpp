// The "较上次变化" table as written: the workbook's fourth sheet after the three unchanged ones
// (numbers as number cells), or in the CSV form a second file beside the results file, named
// like it, with the same rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/utf8_path.h"
#include "export/change_table.h"
#include "export/csv_writer.h"
#include "export/output_location.h"
#include "export/write_output.h"
#include "export_test_support.h"
#include "workbook_dump.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The growth columns are not set here; they have to be worked out from the two counts and the
// days.
ArticleChange seen(long long then, long long now, double days) {
  ArticleChange change;
  change.kind = ChangeKind::seen_before;
  change.school = "学校A";
  change.title = "校运会开幕";
  change.publish_time = "2024-05-01";
  change.url = "https://a.edu.cn/1.htm";
  change.previous_run_time = "2024-05-02 08:00:00";
  change.views_then = then;
  change.views_now = now;
  change.days_between = days;
  return change;
}

// Starts from seen() to share its school, date, link and run time. The 0 passed as the earlier
// count is only a placeholder, since the reset below leaves no earlier count at all, which is
// different from a count of zero.
ArticleChange added() {
  ArticleChange change = seen(0, 7, 2.0);
  change.kind = ChangeKind::new_article;
  change.title = "期中考试安排";
  change.views_then.reset();
  return change;
}

TEST(ChangeCells, EachKindFillsItsCellsAndRoundsToTwoDecimals) {
  // The "#" marks a cell that holds a number, so a count written as text would not match. An empty
  // cell comes out as an empty string.
  const auto texts = [](const ArticleChange& change) {
    std::vector<std::string> out;
    for (const ChangeCell& cell : change_cells(change)) {
      out.push_back(cell.number ? "#" + change_number_text(*cell.number) : cell.text);
    }
    return out;
  };
  // Growth is 30 - 10 = 20, and over 3 days that is 6.67 a day.
  EXPECT_THAT(texts(seen(10, 30, 3.0)),
              ElementsAre("学校A", "已有", "校运会开幕", "2024-05-01", "https://a.edu.cn/1.htm",
                          "2024-05-02 08:00:00", "#3", "#10", "#30", "#20", "#6.67"));
  // The interval is still shown as 0.20, but the daily growth divides by 1, giving 20 rather than
  // 100.
  EXPECT_THAT(texts(seen(10, 30, 0.2)),  // under a day counts as one
              ElementsAre("学校A", "已有", "校运会开幕", "2024-05-01", "https://a.edu.cn/1.htm",
                          "2024-05-02 08:00:00", "#0.20", "#10", "#30", "#20", "#20"));
  // Without an earlier count there is nothing to subtract, so that count and both growth cells
  // stay empty, while the interval and the current count are filled.
  EXPECT_THAT(texts(added()),
              ElementsAre("学校A", "新增", "期中考试安排", "2024-05-01", "https://a.edu.cn/1.htm",
                          "2024-05-02 08:00:00", "#2", "", "#7", "", ""));
  // Only kind and school are set, and the row still has all eleven cells, the last nine empty.
  ArticleChange first;
  first.kind = ChangeKind::first_collection;
  first.school = "学校B";
  EXPECT_THAT(texts(first),
              ElementsAre("学校B", std::string(CHANGE_FIRST), "", "", "", "", "", "", "", "", ""));
  // A fraction keeps both decimals, trailing zero included, while whole numbers such as 3 above
  // are written without any.
  EXPECT_EQ(change_number_text(0.2), "0.20");
}

TEST(ChangeTable, TheCsvFormWritesASecondFileBesideTheResults) {
  testing::ScratchFolder scratch;
  const ArticleRecord record = testing::article("学校A", "a.edu.cn", "校运会开幕", "30");
  const std::string path =
      write_output({record}, scratch.path().string(), OutputFormat::csv, {seen(10, 30, 2.0)});
  const std::string name = path_to_utf8(path_from_utf8(path).filename());
  std::string changes_name = name;
  // Only this part of the name may differ between the two files. If the results file lacked it,
  // find would return npos and replace would throw, failing the test.
  changes_name.replace(changes_name.find("内容监测结果"), std::string("内容监测结果").size(),
                       "较上次变化");
  const fs::path changes_path = scratch.path() / path_from_utf8(changes_name);
  ASSERT_TRUE(fs::exists(changes_path)) << changes_name;
  // Compares raw bytes, so the UTF-8 byte order mark and the CRLF after each row are part of what
  // is checked.
  EXPECT_EQ(testing::read_file_bytes(changes_path),
            "\xEF\xBB\xBF"
            "学校名称,变化,文章标题,发布时间,文章链接,上次采集时间,间隔天数,上次浏览数,"
            "本次浏览数,浏览数增长,日均增长\r\n"
            "学校A,已有,校运会开幕,2024-05-01,https://a.edu.cn/1.htm,2024-05-02 08:00:00,2,10,30,"
            "20,10\r\n");
  // Without changes, the results file has only the chart data beside it.
  testing::ScratchFolder alone;
  write_output({record}, alone.path().string(), OutputFormat::csv);
  const std::vector<std::string> files = alone.entries();
  // Has to stop the test on failure, because the next line indexes both entries.
  ASSERT_EQ(files.size(), 2u);
  // The two names are joined so that the check doesn't depend on the order in which the folder
  // lists them.
  EXPECT_THAT(files[0] + " " + files[1], ::testing::HasSubstr("_图表数据_"));
}

#ifdef QUORVANE_WITH_XLSX
TEST(ChangeTable, TheWorkbookHasItAsTheFourthSheetAfterTheThreeUnchangedOnes) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: reads the workbook back with Debian's python3-openpyxl "
                  "(scripts/build-windows --test has openpyxl read a workbook written under Wine)";
#endif
  testing::ScratchFolder scratch;
  const ArticleRecord record = testing::article("学校A", "a.edu.cn", "校运会开幕", "30");
  // The order of the changes is the order of the rows: the added article lands in row 2 and the
  // seen one in row 3, below the header.
  const std::string path = write_output({record}, scratch.path().string(), OutputFormat::xlsx,
                                        {added(), seen(10, 30, 2.0)});
  const auto sheets = testing::dump_workbook(path_from_utf8(path));
  // Fatal, because the checks below index into sheets. The vector counts from 0, so sheets[3] is
  // the fourth sheet, while the cell keys are row and column counted from 1.
  ASSERT_EQ(sheets.size(), 6u);
  EXPECT_EQ(sheets[4].name, "图表");
  EXPECT_EQ(sheets[0].name, "明细");
  EXPECT_EQ(sheets[1].name, "学校汇总");
  EXPECT_EQ(sheets[2].name, "来源汇总");
  const testing::DumpedSheet& changes = sheets[3];
  EXPECT_EQ(changes.name, "较上次变化");
  EXPECT_EQ(changes.max_row, 3);
  EXPECT_EQ(changes.max_column, 11);
  EXPECT_EQ(changes.cells.at({1, 11}).value, "日均增长");
  EXPECT_EQ(changes.cells.at({2, 2}).value, "新增");
  // An empty cell must be absent from the sheet, not stored as empty text.
  EXPECT_FALSE(changes.cells.contains({2, 8}));  // no count then
  EXPECT_EQ(changes.cells.at({3, 2}).value, "已有");
  // The interval, both counts and both growth columns must be stored as numbers; the title in
  // column 3 is checked as text below.
  for (int column : {7, 8, 9, 10, 11}) {
    EXPECT_EQ(changes.cells.at({3, column}).data_type, "n") << column;
  }
  EXPECT_EQ(changes.cells.at({3, 10}).value, "20");
  EXPECT_EQ(changes.cells.at({3, 11}).value, "10");
  EXPECT_EQ(changes.cells.at({3, 3}).data_type, "s");
}
#endif

}  // namespace
}  // namespace quorvane
