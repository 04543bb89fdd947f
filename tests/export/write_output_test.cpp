// write_output in the form of this build: folder rules, file name and where the file lands.
#include "export/write_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "export/output_location.h"
#include "export_test_support.h"
#include "workbook_dump.h"

namespace quorvane {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Calls write_output with short record lists and checks the result on disk: the returned path, the
// entries of the folder and the detail table read back. The expected extension and set of files
// follow default_output_format(), so the same tests hold whether a build writes the workbook or
// CSV by default. The returned path is UTF-8 text and is turned into a filesystem path before it
// is compared or opened. Successful writes go to scratch folders. The fixture for relative folders
// also moves the working directory, which belongs to the whole process, and has to put it back.
std::string build_extension() {
  return default_output_format() == OutputFormat::xlsx ? ".xlsx" : ".csv";
}

// Goes through a filesystem path rather than cutting the text at a slash, so both separators work
// on Windows. The result is UTF-8 again and can be compared with the Chinese literals here.
std::string file_name_of(const std::string& path) {
  return path_to_utf8(path_from_utf8(path).filename());
}

// What write_output leaves in the folder: the results file, and in the CSV form the chart data
// beside it (charts need the workbook), named alike.
std::vector<std::string> written_files(const std::string& path) {
  const std::string name = file_name_of(path);
  if (default_output_format() == OutputFormat::xlsx) return {name};
  // Swaps the first "内容监测结果" for "图表数据" and keeps the rest, so 学校A_内容监测结果_<stamp>.csv gives
  // 学校A_图表数据_<stamp>.csv. The name must contain that text: otherwise find returns npos and replace
  // throws.
  std::string chart_data = name;
  chart_data.replace(chart_data.find("内容监测结果"), std::string("内容监测结果").size(),
                     "图表数据");
  std::vector<std::string> files = {name, chart_data};
  // The lists are compared element by element, so the order matters as well as the names.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(WriteOutput, NamesTheFileAfterTheSchoolAndTheLocalTime) {
  testing::ScratchFolder scratch;
  // The clock is read before and after the call, and the stamp in the name must lie between the
  // two readings. This needs no fake clock and still holds when a second passes during the write.
  const std::string before = format_timestamp(local_now());
  const std::string path =
      write_output({testing::article("北京市第一中学", "a.edu.cn", "开学典礼举行", "12"),
                    testing::source_placeholder("北京市第一中学", "https://b.edu.cn")},
                   scratch.path().string());
  const std::string after = format_timestamp(local_now());

  const std::string name = file_name_of(path);
  const std::string prefix = "北京市第一中学_内容监测结果_";
  // ASSERT rather than EXPECT: with a shorter name the substr calls below would throw instead of
  // giving a readable failure.
  ASSERT_EQ(name.substr(0, prefix.size()), prefix);
  const std::string stamp = name.substr(prefix.size(), 15);
  EXPECT_TRUE(testing::is_file_timestamp(stamp)) << stamp;
  EXPECT_LE(before, stamp);  // same fixed-width form, so text order is time order
  EXPECT_LE(stamp, after);
  // Nothing may stand between the 15 characters of the stamp and the extension.
  EXPECT_EQ(name.substr(prefix.size() + 15), build_extension());
  EXPECT_EQ(path_from_utf8(path).parent_path(), scratch.path());
  EXPECT_EQ(scratch.entries(), written_files(path));
}

// Two different school names are enough to replace the school in the file name, even when both
// records are only placeholders.
TEST(WriteOutput, SeveralSchoolsGiveTheBatchName) {
  testing::ScratchFolder scratch;
  const std::string path = write_output(
      {make_entry_placeholder("学校A"), make_entry_placeholder("学校B")}, scratch.path().string());
  EXPECT_THAT(file_name_of(path), ::testing::StartsWith("批量学校_内容监测结果_"));
}

// A folder the way Windows users name theirs (D:\资料\采集结果): the file lands there, nothing
// else does, the writer's temporary files are gone, and the folder can be removed at once (no
// file is left open in it). Placeholders alone leave the summary sheets without a single row.
struct ChineseFolderCase {
  const char* label;
  std::vector<ArticleRecord> records;
};

class ChineseFolderTest : public ::testing::TestWithParam<ChineseFolderCase> {};

TEST_P(ChineseFolderTest, HoldsOnlyTheFileAndNothingStaysOpen) {
  testing::ScratchFolder scratch;
  const std::filesystem::path temp = scratch.path() / "temp";
  std::filesystem::create_directories(temp);
  // The temporary folder lies beside the target inside the scratch folder, so a file left behind
  // by the writer can be seen below. The override is declared after scratch and is therefore
  // destroyed before it.
  const testing::TemporaryFolderOverride temp_override(temp);
  // This folder does not exist yet, so write_output has to create both levels.
  const std::filesystem::path folder =
      scratch.path() / path_from_utf8("资料") / path_from_utf8("采集结果");

  const std::string path = write_output(GetParam().records, path_to_utf8(folder));

  EXPECT_EQ(path_from_utf8(path).parent_path(), folder);
  EXPECT_EQ(testing::ScratchFolder::entries_of(folder), written_files(path));
  EXPECT_THAT(testing::ScratchFolder::entries_of(temp), ::testing::IsEmpty());
  // With the error_code overload a failed removal becomes a test failure with its message, not an
  // exception. On Windows a file still open in the folder would typically cause one.
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  EXPECT_FALSE(error) << error.message();
}

// The label becomes part of the test name, so labels must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, ChineseFolderTest,
    ::testing::Values(ChineseFolderCase{"placeholders",
                                        {make_entry_placeholder("学校A"),
                                         testing::source_placeholder("学校B", "https://b.edu.cn")}},
                      ChineseFolderCase{
                          "articles",
                          {testing::article("学校A", "a.edu.cn", "开学典礼举行", "12"),
                           testing::article("学校A", "a.edu.cn", "运动会开幕", "")}}),
    [](const ::testing::TestParamInfo<ChineseFolderCase>& each) { return each.param.label; });

struct HostileCase {
  const char* label;
  std::string school;
};

class HostileSchoolTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSchoolTest, FileLandsInsideTheChosenFolder) {
  testing::ScratchFolder scratch;
  // Two levels that do not exist yet: a school name that climbed out by one or two steps would
  // leave an extra entry in "out" or in the scratch folder, where the checks below look.
  const auto folder = scratch.path() / "out" / "deeper";
  const std::string path =
      write_output({make_entry_placeholder(GetParam().school)}, path_to_utf8(folder));
  const auto written = path_from_utf8(path);
  EXPECT_EQ(written.parent_path(), folder);
  EXPECT_TRUE(std::filesystem::is_regular_file(written));
  // The comparison of parent_path above is purely textual. canonical resolves ".." and symbolic
  // links, so this one compares the real places on disk.
  EXPECT_EQ(std::filesystem::canonical(written).parent_path(), std::filesystem::canonical(folder));
  EXPECT_THAT(scratch.entries(), ElementsAre("out"));
  EXPECT_THAT(testing::ScratchFolder::entries_of(scratch.path() / "out"), ElementsAre("deeper"));
  EXPECT_EQ(testing::ScratchFolder::entries_of(folder).size(),
            default_output_format() == OutputFormat::xlsx ? 1u : 2u);
  // 255 bytes is the usual limit for one file name on Linux file systems. The long cases exceed it
  // before anything is added: 300 Chinese characters are 900 bytes in UTF-8, and the ASCII name
  // has 300.
  EXPECT_LE(written.filename().string().size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileSchoolTest,
    ::testing::Values(HostileCase{"parent", "../x"}, HostileCase{"parents", "../../../../tmp/x"},
                      HostileCase{"slash", "a/b"}, HostileCase{"backslash", "..\\..\\x"},
                      HostileCase{"absolute", "/tmp/escape"}, HostileCase{"device", "CON"},
                      HostileCase{"reserved", "名字:*?"}, HostileCase{"dots", ".."},
                      HostileCase{"controls", "a\nb\r\x01"},
                      HostileCase{"long_chinese",
                                  [] {
                                    std::string s;
                                    for (int i = 0; i < 300; ++i) s += "长";
                                    return s;
                                  }()},
                      HostileCase{"long_ascii", std::string(300, 'x')}),
    [](const ::testing::TestParamInfo<HostileCase>& param_info) {
      return std::string(param_info.param.label);
    });

// Runs each test with a scratch folder as the working directory, so relative output folders land
// there. TearDown goes back before the fixture's members are destroyed, so scratch_ is no longer
// the current directory when it goes away.
class WriteOutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  testing::ScratchFolder scratch_;
  std::filesystem::path previous_;
};

TEST_F(WriteOutputFolderTest, SpacesAloneWriteToTheDefaultFolder) {
  // Blank text counts as no folder. The default folder comes back as an absolute path below the
  // working directory, unlike the relative text in the next test.
  const std::string path = write_output({make_entry_placeholder("学校A")}, "   ");
  EXPECT_EQ(path_from_utf8(path).parent_path(), scratch_.path() / "school_media_output");
  EXPECT_TRUE(std::filesystem::is_regular_file(path_from_utf8(path)));
}

TEST_F(WriteOutputFolderTest, RelativeFolderTextGivesARelativePathAndIsTrimmed) {
  const std::string path = write_output({make_entry_placeholder("学校A")}, "  结果/第一批  ");
  const auto written = path_from_utf8(path);
  EXPECT_TRUE(written.is_relative());
  EXPECT_EQ(written.parent_path(), path_from_utf8("结果/第一批"));
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch_.path() / written));
}

TEST_F(WriteOutputFolderTest, AFolderThatCannotBeMadeFailsWithoutWritingAnything) {
  // The temporary stream closes at the end of this statement, so a regular file named "blocker"
  // exists before the call and no folder can be made below it.
  std::ofstream("blocker") << "a file, not a folder";
  EXPECT_THROW(write_output({make_entry_placeholder("学校A")}, "blocker/out"), std::runtime_error);
  EXPECT_THAT(testing::ScratchFolder::entries_of(scratch_.path()), ElementsAre("blocker"));
}

#ifdef __linux__
// /proc/self is a folder in which no file can be made, even by root.
TEST(WriteOutput, AFileThatCannotBeWrittenIsReportedUnderItsFinalName) {
  // In a build whose default is CSV both entries are the same and the second pass only repeats the
  // first. The message must name the final file, not a temporary one.
  for (OutputFormat format : {default_output_format(), OutputFormat::csv}) {
    try {
      write_output({make_entry_placeholder("学校A")}, "/proc/self", format);
      ADD_FAILURE() << "expected a failure";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(),
                  MatchesRegex("保存结果文件“/proc/self/学校A_内容监测结果_[0-9_]{15}\\."
                               "(xlsx|csv)”失败：.+"));
    }
  }
}
#endif

// The detail table of a written file, read back: from the CSV form by splitting (the values
// used here hold no comma, quote or line break), from the workbook's first sheet by its reader.
std::vector<std::vector<std::string>> written_detail_table(const std::string& path) {
  std::vector<std::vector<std::string>> table;
  if (path_from_utf8(path).extension() == ".csv") {
    std::string text = testing::read_file_bytes(path_from_utf8(path));
    // The split below knows nothing of quoting; a quoted value would shift the columns, so the
    // test fails here first.
    EXPECT_EQ(text.find('"'), std::string::npos);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    text.erase(0, 3);
    // Without a further match, find gives npos and the oversized count makes substr stop at the
    // end of the text. A line "a,,b" gives "a", "" and "b", so empty fields keep their place.
    // After a final line break start equals the size and the loop ends without adding an empty
    // row.
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      std::vector<std::string>& row = table.emplace_back();
      for (size_t from = 0;;) {
        const size_t comma = line.find(',', from);
        row.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return table;
  }
#ifdef QUORVANE_WITH_XLSX
  const auto sheets = testing::dump_workbook(path_from_utf8(path));
  // An empty table then fails the caller's check of the row count.
  if (sheets.empty()) return table;
  const testing::DumpedSheet& detail = sheets[0];
  // Rows and columns count from 1. A cell missing from the dump becomes "", so each row has the
  // full width and compares like a CSV row.
  for (int r = 1; r <= detail.max_row; ++r) {
    std::vector<std::string>& row = table.emplace_back();
    for (int c = 1; c <= detail.max_column; ++c) {
      const auto found = detail.cells.find({r, c});
      row.push_back(found == detail.cells.end() ? "" : found->second.value);
    }
  }
#endif
  return table;
}

TEST(WriteOutput, DetailIsTheHeadersThenOneRowPerRecordInFieldOrderInEveryForm) {
  // The value "0012" shows whether digits stay text: stored as a number it would come back without
  // its leading zeros.
  const ArticleRecord record = testing::article("学校A", "a.edu.cn", "开学典礼举行", "0012");
  std::vector<OutputFormat> formats = {OutputFormat::csv};
#ifndef _WIN32  // the workbook form is read back with Debian's python3-openpyxl
  if (default_output_format() == OutputFormat::xlsx) formats.push_back(OutputFormat::xlsx);
#endif
  for (OutputFormat format : formats) {
    testing::ScratchFolder scratch;
    const auto table = written_detail_table(
        write_output({record, make_entry_placeholder("学校B")}, scratch.path().string(), format));
    // The rows are indexed below, so a wrong count has to end the test here: one header and two
    // records.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_THAT(table[0], ElementsAre("学校名称", "来源类型", "来源名称", "采集入口网址",
                                      "来源域名", "是否主域", "可信度", "文章标题", "发布时间",
                                      "文章链接", "浏览数", "状态", "备注", "浏览数字命中原文"));
    EXPECT_THAT(
        table[1],
        ElementsAre(record.school_name, record.source_type, record.source_name, record.source_url,
                    record.source_domain, record.is_main_domain, record.trust_level,
                    record.article_title, record.publish_time, record.article_url,
                    record.view_count, record.status, record.note, record.view_text_raw));
    EXPECT_THAT(table[2], ElementsAre("学校B", "未找到入口", "", "", "", "否", "低", "", "", "", "",
                                      "未找到入口", "", ""));
  }
}

}  // namespace
}  // namespace quorvane
