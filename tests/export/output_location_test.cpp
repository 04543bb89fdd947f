/*
 * Checks the parts that make up an output path: the timestamp, the school part taken from the
 * records, the file name joined from both, and the folder the file goes into. The first three are
 * tested by their return values alone. The folder tests touch the disk and resolve relative paths,
 * so their fixture moves the process into a scratch folder and back, and they can't share a
 * process with threads that rely on the working directory.
 */
#include "export/output_location.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/platform/utf8_path.h"
#include "export_test_support.h"

namespace quorvane {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::local_days;
using std::chrono::microseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::year_month_day;
using namespace std::chrono_literals;

struct StampCase {
  year_month_day date;
  LocalDateTime::duration time_of_day;
  const char* expected;
};

class TimestampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimestampTest, IsFifteenCharactersOfLocalDateAndTime) {
  const StampCase& c = GetParam();
  // Adds the time of day to local midnight. No time zone takes part, so the expected text is the
  // same on every machine.
  const LocalDateTime when = LocalDateTime(local_days(c.date)) + c.time_of_day;
  const std::string stamp = format_timestamp(when);
  EXPECT_EQ(stamp, c.expected);
  EXPECT_EQ(stamp.size(), 15u);
}

// Fractions of a second are cut, not rounded: rounding 23:59:59.999999 would give 20250101_000000.
// Year 999 shows the padding to four digits, without which the stamp would lose its fixed 15
// characters.
INSTANTIATE_TEST_SUITE_P(
    Stamps, TimestampTest,
    ::testing::Values(StampCase{2024y / 3 / 5, 0h, "20240305_000000"},
                      StampCase{2024y / 12 / 31, 23h + 59min + 59s + 999999us, "20241231_235959"},
                      StampCase{999y / 1 / 2, 7h + 8min + 9s, "09990102_070809"},
                      StampCase{2024y / 2 / 29, 12h + 30min + 500000us, "20240229_123000"}));

TEST(SchoolPart, OneNameAmongAllRecordsPlaceholdersIncluded) {
  const std::vector<ArticleRecord> records = {
      testing::article("学校A", "a.edu.cn", "开学典礼举行", "12"),
      testing::source_placeholder("学校A", "https://b.edu.cn"),
      make_entry_placeholder("学校A"),
  };
  EXPECT_EQ(school_part(records), "学校A");
}

TEST(SchoolPart, EmptyNamesAreNotCounted) {
  ArticleRecord unnamed = testing::article("", "a.edu.cn", "开学典礼举行", "");
  // The unnamed record is skipped, so one real name remains. With no name at all the batch name is
  // used.
  EXPECT_EQ(school_part({unnamed, testing::article("学校B", "b.edu.cn", "标题四字", "")}), "学校B");
  EXPECT_EQ(school_part({unnamed}), BATCH_SCHOOL_PART);
}

TEST(SchoolPart, TwoNamesGiveTheBatchName) {
  // Distinct names count, not records: A, B, A are two names.
  EXPECT_EQ(school_part({make_entry_placeholder("学校A"), make_entry_placeholder("学校B"),
                         make_entry_placeholder("学校A")}),
            "批量学校");
}

// Names are compared as they stand, without trimming.
TEST(SchoolPart, NamesThatDifferOnlyInSpacesAreTwoNames) {
  EXPECT_EQ(school_part({make_entry_placeholder("学校A"), make_entry_placeholder("学校A ")}),
            "批量学校");
}

TEST(OutputFileName, JoinsSchoolPartTitleAndTimestamp) {
  EXPECT_EQ(output_file_name("学校A", "20240305_101112", ".xlsx"),
            "学校A_内容监测结果_20240305_101112.xlsx");
  // A slash in a school name would split the file name into a folder and a file, so it becomes an
  // underscore.
  EXPECT_EQ(output_file_name("a/b", "20240305_101112", ".csv"),
            "a_b_内容监测结果_20240305_101112.csv");
}

// TearDown() runs before the members are destroyed, so the process has left the scratch folder
// when ~ScratchFolder() deletes it. Windows refuses to remove a current directory.
class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  testing::ScratchFolder scratch_;
  std::filesystem::path previous_;
};

TEST_F(OutputFolderTest, BlankTextMeansTheDefaultFolderUnderTheWorkingDirectory) {
  for (const std::string blank : {"", "   ", "\t\u3000 \n"}) {
    const std::filesystem::path folder = prepare_output_folder(blank);
    EXPECT_EQ(folder, scratch_.path() / "school_media_output") << blank;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
  EXPECT_EQ(path_from_utf8(default_output_dir()), scratch_.path() / "school_media_output");
}

TEST_F(OutputFolderTest, TextIsTrimmedAndMissingParentsAreCreated) {
  const std::filesystem::path folder = prepare_output_folder("  输出/二级/三级 \t");
  // A given relative path comes back relative, trimmed but not made absolute, unlike the default
  // folder above.
  EXPECT_EQ(folder, path_from_utf8("输出/二级/三级"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch_.path() / path_from_utf8("输出/二级/三级")));
}

TEST_F(OutputFolderTest, AnExistingFolderIsNoFailure) {
  std::filesystem::create_directories(scratch_.path() / "out");
  EXPECT_EQ(prepare_output_folder("out"), std::filesystem::path("out"));
}

TEST_F(OutputFolderTest, AFileInTheWayIsReportedWithItsPath) {
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // first call.
  std::ofstream(scratch_.path() / "occupied") << "x";
  try {
    // Here a parent of the wanted folder is a file; the second case below asks for the file's own
    // path.
    prepare_output_folder("occupied/sub");
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("occupied/sub"));
    EXPECT_THAT(error.what(), ::testing::HasSubstr("无法创建输出文件夹"));
  }
  try {
    prepare_output_folder("occupied");
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("occupied"));
  }
}

}  // namespace
}  // namespace quorvane
