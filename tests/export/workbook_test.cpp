// The .xlsx workbook, read back with openpyxl. Built only where the workbook writer is.
#ifdef QUORVANE_WITH_XLSX

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>

#include "engine/platform/utf8_path.h"
#include "export/cell_text.h"
#include "export/write_output.h"
#include "export_test_support.h"
#include "workbook_dump.h"

namespace quorvane {
namespace {

using testing::article;
using testing::DumpedCell;
using testing::DumpedSheet;
using ::testing::ElementsAre;

// Valid for columns 1 to 26 only; 1 gives "A" and 14 gives "N", the last column of the detail
// sheet.
std::string column_letter(int column) {
  return std::string(1, static_cast<char>('A' + column - 1));
}

// Values that a careless writer turns into numbers, formulas, dates or trimmed text.
std::vector<ArticleRecord> tricky_records() {
  ArticleRecord first = article("学校A", "www.a.edu.cn", "关于2024年春季开学的通知", "0012");
  // Text that starts with an equals sign could be stored as a formula; it has to stay text.
  first.source_name = "=1+1";
  first.publish_time = "2024-03-05";
  first.view_text_raw = "浏览次数：0012";
  first.note = "1e5";
  ArticleRecord second = article("学校A", "news.a.edu.cn", "  前后有空格的标题  ", "12345");
  // Mixes the three line-ending styles in one value, to compare with what the detail table holds
  // for it.
  second.note = "第一行\r\n第二行\r第三行\n第四行";
  // "_x0041_" has the form of the workbook format's own escape for "A", so it must be escaped when
  // written or a reader would show "A".
  second.view_text_raw = "_x0041_ 与 TRUE 与 #N/A";
  ArticleRecord third = article("学校B", "b.edu.cn", "标题含\"引号\",与逗号\t制表", "");
  third.source_name = "-5";
  // Five records in all: three articles, one school with a site but no article, and one with no
  // site. The row counts and filter ranges in the tests below follow from this.
  return {first, second, third, testing::source_placeholder("学校C", "https://c.edu.cn"),
          make_entry_placeholder("学校D")};
}

class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP()
        << "Linux only: reads the workbook back with Debian's python3-openpyxl "
           "(scripts/build-windows --test has openpyxl read a workbook written under Wine)";
#endif
  }

  std::vector<DumpedSheet> write_and_read(const std::vector<ArticleRecord>& records) {
    path_ = path_from_utf8(write_output(records, scratch_.path().string()));
    EXPECT_EQ(path_.extension(), ".xlsx");
    // Counted before dump_workbook runs, because that places its own files in the same folder.
    EXPECT_EQ(scratch_.entries().size(), 1u) << "temporary files left behind";
    return testing::dump_workbook(path_);
  }

  // GoogleTest builds a new fixture for each test, so each starts with an empty folder and the
  // count of one holds.
  testing::ScratchFolder scratch_;
  std::filesystem::path path_;
};

TEST_F(WorkbookTest, TheTablesThenTheChartsInOrder) {
  const auto sheets = write_and_read(tricky_records());
  std::vector<std::string> names;
  for (const DumpedSheet& sheet : sheets) names.push_back(sheet.name);
  EXPECT_THAT(names, ElementsAre("明细", "学校汇总", "来源汇总", "图表", "图表数据"));
}

TEST_F(WorkbookTest, DetailSheetHoldsTheDetailTableAsTextCells) {
  const std::vector<ArticleRecord> records = tricky_records();
  const auto sheets = write_and_read(records);
  ASSERT_EQ(sheets.size(), 5u);
  const DumpedSheet& detail = sheets[0];
  const auto table = testing::detail_table(records);
  // The expected text comes from the same table helper as other exports use in the tests, header
  // row included, so rows here are table index plus one.
  EXPECT_EQ(detail.max_row, static_cast<int>(table.size()));
  EXPECT_EQ(detail.max_column, 14);
  size_t filled = 0;
  for (size_t r = 0; r < table.size(); ++r) {
    for (size_t c = 0; c < table[r].size(); ++c) {
      const auto key = std::make_pair(static_cast<int>(r + 1), static_cast<int>(c + 1));
      const auto found = detail.cells.find(key);
      const std::string where = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
      // An empty field must leave the cell out altogether rather than write an empty text.
      if (table[r][c].empty()) {
        EXPECT_EQ(found, detail.cells.end()) << "empty field must give no cell at " << where;
        continue;
      }
      ++filled;
      ASSERT_NE(found, detail.cells.end()) << where;
      EXPECT_EQ(found->second.data_type, "s") << where;
      EXPECT_EQ(found->second.python_type, "str") << where;
      EXPECT_EQ(found->second.value, table[r][c]) << where;
      // Only the header row is bold.
      EXPECT_EQ(found->second.bold, r == 0) << where;
    }
  }
  // Going through the table cannot notice extra cells, so the totals are compared as well.
  EXPECT_EQ(detail.cells.size(), filled);
}

TEST_F(WorkbookTest, SummariesHaveTextKeysAndWholeNumberCountsInCodePointOrder) {
  std::vector<ArticleRecord> records = tricky_records();
  // The view count is a single space, which counts as blank: this article adds to the article
  // count only. The Latin name sorts before the Chinese ones.
  records.push_back(article("Zeta", "z.cn", "英文名学校的文章", " "));
  const auto sheets = write_and_read(records);
  ASSERT_EQ(sheets.size(), 5u);

  const auto row_of = [](const DumpedSheet& sheet, int row) {
    std::vector<std::string> values;
    for (int col = 1; col <= sheet.max_column; ++col) {
      const auto found = sheet.cells.find({row, col});
      if (found == sheet.cells.end()) {
        values.push_back("<none>");
        continue;
      }
      const DumpedCell& cell = found->second;
      values.push_back(cell.data_type + ":" + cell.python_type + ":" + cell.value);
    }
    return values;
  };

  const DumpedSheet& schools = sheets[1];
  // The header and five schools, including the two that have only a placeholder.
  ASSERT_EQ(schools.max_row, 6);
  EXPECT_THAT(row_of(schools, 1),
              ElementsAre("s:str:学校名称", "s:str:文章数", "s:str:有浏览数条数",
                          "s:str:最近发布日期", "s:str:距今天数", "s:str:更新提醒"));
  // The articles are from 2024-03-05: the days since are a whole number, and over 14.
  const auto quiet = [](const char* name, const char* articles, const char* with_views) {
    return ElementsAre(std::string("s:str:") + name, std::string("n:int:") + articles,
                       std::string("n:int:") + with_views, "s:str:2024-03-05",
                       ::testing::StartsWith("n:int:"), "s:str:超过 14 天未发布");
  };
  EXPECT_THAT(row_of(schools, 2), quiet("Zeta", "1", "0"));
  // "0012" and "12345" both count as views, which gives 2 of 2.
  EXPECT_THAT(row_of(schools, 3), quiet("学校A", "2", "2"));
  EXPECT_THAT(row_of(schools, 4), quiet("学校B", "1", "0"));
  // Schools without an article row: a site with nothing recent, and none found.
  EXPECT_THAT(row_of(schools, 5), ElementsAre("s:str:学校C", "n:int:0", "n:int:0", "<none>",
                                              "<none>", "s:str:未找到文章"));
  EXPECT_THAT(row_of(schools, 6),
              ElementsAre("s:str:学校D", "n:int:0", "n:int:0", "<none>", "<none>",
                          "s:str:" + std::string(REMINDER_NO_SOURCE)));

  const DumpedSheet& sources = sheets[2];
  // The header and four pairs of school and domain. 学校A has two rows, while 学校C and 学校D have none
  // because they have no article.
  ASSERT_EQ(sources.max_row, 5);
  EXPECT_THAT(row_of(sources, 1), ElementsAre("s:str:学校名称", "s:str:来源域名", "s:str:文章数",
                                              "s:str:有浏览数条数"));
  EXPECT_THAT(row_of(sources, 2), ElementsAre("s:str:Zeta", "s:str:z.cn", "n:int:1", "n:int:0"));
  EXPECT_THAT(row_of(sources, 3),
              ElementsAre("s:str:学校A", "s:str:news.a.edu.cn", "n:int:1", "n:int:1"));
  EXPECT_THAT(row_of(sources, 4),
              ElementsAre("s:str:学校A", "s:str:www.a.edu.cn", "n:int:1", "n:int:1"));
  EXPECT_THAT(row_of(sources, 5),
              ElementsAre("s:str:学校B", "s:str:b.edu.cn", "n:int:1", "n:int:0"));
}

TEST_F(WorkbookTest, NoTitledRecordGivesAnEmptySourceSheetAndASchoolWithoutArticles) {
  const auto sheets = write_and_read(
      {testing::source_placeholder("学校A", "https://a.edu.cn"), make_entry_placeholder("学校A")});
  ASSERT_EQ(sheets.size(), 5u);
  // The header and the two placeholder records, which the detail sheet still lists.
  EXPECT_EQ(sheets[0].max_row, 3);
  const DumpedSheet& schools = sheets[1];
  // Both placeholders name the same school and merge into one row. Since one of them has a site,
  // the reminder says that no article was found, not that no site was.
  EXPECT_EQ(schools.max_row, 2);
  EXPECT_EQ(schools.cells.at({2, 1}).value, "学校A");
  EXPECT_EQ(schools.cells.at({2, 2}).value, "0");
  // Without a dated article the date and day columns have no cell, not a zero.
  EXPECT_FALSE(schools.cells.contains({2, 4}));
  EXPECT_FALSE(schools.cells.contains({2, 5}));
  EXPECT_EQ(schools.cells.at({2, 6}).value, "未找到文章");
  // With no source row even the header is left out, so there is nothing to filter or freeze.
  EXPECT_TRUE(sheets[2].cells.empty());
  EXPECT_EQ(sheets[2].autofilter, "");
  EXPECT_EQ(sheets[2].freeze_panes, "");
}

TEST_F(WorkbookTest, SheetsWithContentHaveAFrozenBoldHeaderAnAutofilterAndFittedWidths) {
  const auto sheets = write_and_read(tricky_records());
  ASSERT_EQ(sheets.size(), 5u);
  // Fourteen columns, and a header plus five records.
  EXPECT_EQ(sheets[0].autofilter, "A1:N6");
  // Six columns, and a header plus four schools.
  EXPECT_EQ(sheets[1].autofilter, "A1:F5");
  // Four columns, and a header plus three pairs: two domains for 学校A and one for 学校B.
  EXPECT_EQ(sheets[2].autofilter, "A1:D4");
  // Only the three tables are checked; the two chart sheets after them follow other rules.
  for (const DumpedSheet& sheet : std::span(sheets).first(3)) {
    EXPECT_EQ(sheet.freeze_panes, "A2") << sheet.name;
    for (int col = 1; col <= sheet.max_column; ++col) {
      EXPECT_TRUE(sheet.cells.at({1, col}).bold) << sheet.name << " column " << col;
      // A Chinese header character is about two width units wide.
      const double header_width =
          2.0 * static_cast<double>(sheet.cells.at({1, col}).value.size() / 3);
      // The headers are Chinese at three bytes a character, so 学校名称 has 12 bytes, 4 characters and
      // needs a width of at least 8.
      EXPECT_GE(sheet.column_widths.at(column_letter(col)), header_width)
          << sheet.name << " column " << col;
    }
  }
}

TEST_F(WorkbookTest, ValuesACellCannotHoldAreCleanedInsteadOfFailingTheRun) {
  // Control characters like these are not allowed in XML 1.0, so they are dropped and the text
  // around them closes up.
  ArticleRecord record = article("学校A", "a.edu.cn", "标题\x01含\x0B控制\x1F字符", "12");
  std::string long_title;
  for (int i = 0; i < 40000; ++i) long_title += "长";
  record.note = long_title;
  // The first bytes encode a lone surrogate, which is not valid UTF-8, and the last three are
  // U+FFFF, which XML does not allow. Both disappear without a replacement character.
  record.view_text_raw = "坏\xED\xA0\x80字\xEF\xBF\xBF";
  const auto sheets = write_and_read({record});
  ASSERT_EQ(sheets.size(), 5u);
  const auto& cells = sheets[0].cells;
  EXPECT_EQ(cells.at({2, 8}).value, "标题含控制字符");
  EXPECT_EQ(cells.at({2, 13}).value, workbook_cell_text(long_title));
  // The limit counts characters, not bytes: each one here takes three bytes, so the cut text is
  // three times the limit in size.
  EXPECT_EQ(cells.at({2, 13}).value.size(), CELL_TEXT_LIMIT * 3);
  EXPECT_EQ(cells.at({2, 14}).value, "坏字");
}

TEST_F(WorkbookTest, ManyRowsAreWrittenInOrder) {
  std::vector<ArticleRecord> records;
  for (int i = 0; i < 3000; ++i)
    records.push_back(article("学校A", "a.edu.cn", "第" + std::to_string(i) + "篇文章", ""));
  const auto sheets = write_and_read(records);
  ASSERT_EQ(sheets.size(), 5u);
  EXPECT_EQ(sheets[0].max_row, 3001);
  EXPECT_EQ(sheets[0].cells.at({2, 8}).value, "第0篇文章");
  // Record i lands in row i + 2, after the header and counting from 1, so record 2999 is in row
  // 3001.
  EXPECT_EQ(sheets[0].cells.at({3001, 8}).value, "第2999篇文章");
  // The records share one school, so its single summary row must count all 3000.
  EXPECT_EQ(sheets[1].cells.at({2, 2}).value, "3000");
}

}  // namespace
}  // namespace quorvane

#endif  // QUORVANE_WITH_XLSX
