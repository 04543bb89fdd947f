/*
 * Checks the CSV output from a single field up to a finished file: append_csv_field() on its own,
 * write_csv() into a string stream, then write_csv_file() and write_output() on disk.
 * quoting_records() feeds the stream and the file tests alike, and both are compared with one
 * fixture file, so a change to those records needs a matching change there. The last group is
 * compiled only without QUORVANE_WITH_XLSX and covers CSV as the default format and the refusal to
 * write a workbook.
 */
#include "export/csv_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/platform/utf8_path.h"
#include "export/write_output.h"
#include "export_test_support.h"

namespace quorvane {
namespace {

// Commas, quotes, CR, LF and CR LF inside values; empty values; a value with outer spaces;
// an ill-formed byte.
std::vector<ArticleRecord> quoting_records() {
  ArticleRecord first;
  first.school_name = "学校A";
  first.source_type = "官网";
  first.source_name = "学校A";
  first.source_url = "https://a.edu.cn/list?a=1,2";
  first.source_domain = "a.edu.cn";
  first.is_main_domain = "是";
  first.trust_level = "高";
  first.article_title = "标题含\"引号\",与逗号";
  first.publish_time = "2024-03-05";
  first.article_url = "https://a.edu.cn/info/1.htm";
  // Leading zeros show that the count is written as text; going through a number would turn it
  // into 12.
  first.view_count = "0012";
  first.status = "已抓到";
  first.note = "已识别公开浏览数字";
  first.view_text_raw = "浏览次数：0012";

  ArticleRecord second = make_entry_placeholder("学校A");
  // Holds all three kinds of line break, CR LF, a lone CR and a lone LF, which must reach the file
  // unchanged inside one quoted field.
  second.article_title = "第一行\r\n第二行\r第三行\n第四行";
  second.note = "=1+1";
  second.view_text_raw = "\"";

  ArticleRecord third;
  third.school_name = " 前后空格 ";
  // A \x escape takes in every hex digit after it. 字 is not one, so the escape ends at FF and
  // leaves a byte that can't occur in UTF-8.
  third.note = "坏\xFF字";
  return {first, second, third};
}

TEST(CsvWriter, BytesMatchTheFixtureExactly) {
  std::ostringstream out;
  write_csv(out, quoting_records());
  EXPECT_EQ(out.str(), testing::read_file_bytes(QUORVANE_TEST_DATA "/export/quoting_expected.csv"));
}

// An empty batch still gives the byte order mark and the header line with its CR LF. The expected
// text is joined without quoting, which holds while no header contains a comma, quote or line
// break.
TEST(CsvWriter, NoRecordsGiveTheHeaderLineAlone) {
  std::ostringstream out;
  write_csv(out, {});
  std::string expected = "\xEF\xBB\xBF";
  for (size_t i = 0; i < testing::DETAIL_HEADERS.size(); ++i)
    expected += (i ? "," : "") + testing::DETAIL_HEADERS[i];
  EXPECT_EQ(out.str(), expected + "\r\n");
}

struct FieldCase {
  std::string value;
  std::string written;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatNeedsQuoting) {
  std::string line;
  append_csv_field(line, GetParam().value);
  EXPECT_EQ(line, GetParam().written);
}

// A comma, a quote, a lone CR or a lone LF triggers quoting; a semicolon, a tab or a leading
// apostrophe does not. Inner quotes are doubled, so the 8 characters of say "hi" become 12 with
// the outer pair.
INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTest,
                         ::testing::Values(FieldCase{"", ""}, FieldCase{"plain", "plain"},
                                           FieldCase{"a;b\tc", "a;b\tc"},
                                           FieldCase{"a,b", "\"a,b\""},
                                           FieldCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           FieldCase{"\r", "\"\r\""}, FieldCase{"\n", "\"\n\""},
                                           FieldCase{"'=1+1", "'=1+1"}));

TEST(CsvFile, WriteOutputInCsvFormWritesTheDetailTableNextToWhereTheWorkbookWouldGo) {
  testing::ScratchFolder scratch;
  const std::string path =
      write_output(quoting_records(), scratch.path().string(), OutputFormat::csv);
  const std::filesystem::path written = path_from_utf8(path);
  EXPECT_EQ(written.parent_path(), scratch.path());
  const std::string name = path_to_utf8(written.filename());
  // The records name two schools, 学校A and " 前后空格 ", so the file gets the batch name and not a
  // school's.
  const std::string prefix = "批量学校_内容监测结果_";
  // Fatal, because the substr() calls below count from the end of the prefix and would throw on a
  // shorter name.
  ASSERT_TRUE(name.starts_with(prefix)) << name;
  EXPECT_TRUE(testing::is_file_timestamp(name.substr(prefix.size(), 15))) << name;
  EXPECT_EQ(name.substr(prefix.size() + 15), ".csv");
  EXPECT_EQ(testing::read_file_bytes(written),
            testing::read_file_bytes(QUORVANE_TEST_DATA "/export/quoting_expected.csv"));
  // Beside it, the chart data: charts need the workbook.
  EXPECT_EQ(scratch.entries().size(), 2u);
}

// The parent folder doesn't exist and write_csv_file() is expected to fail, not to create it. An
// exception of another type than runtime_error fails the test as well.
TEST(CsvFile, AnUnwritablePathIsReportedWithThePath) {
  testing::ScratchFolder scratch;
  const auto path = scratch.path() / "missing-folder" / "x.csv";
  try {
    write_csv_file(path, {});
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(path.string()));
  }
}

#ifndef QUORVANE_WITH_XLSX
TEST(CsvBuild, WriteOutputWritesCsvByDefault) {
  testing::ScratchFolder scratch;
  EXPECT_EQ(default_output_format(), OutputFormat::csv);
  const std::string path = write_output(quoting_records(), scratch.path().string());
  EXPECT_THAT(path, ::testing::EndsWith(".csv"));
  EXPECT_EQ(testing::read_file_bytes(path_from_utf8(path)),
            testing::read_file_bytes(QUORVANE_TEST_DATA "/export/quoting_expected.csv"));
}

// The refusal must come before anything is created, hence the check for an empty folder, and its
// message must mention CSV.
TEST(CsvBuild, AskingForAWorkbookFailsWithAReasonAndWritesNothing) {
  testing::ScratchFolder scratch;
  try {
    write_output(quoting_records(), scratch.path().string(), OutputFormat::xlsx);
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("CSV"));
  }
  EXPECT_TRUE(scratch.entries().empty());
}
#endif

}  // namespace
}  // namespace quorvane
