// Opens a written workbook in LibreOffice (headless) to prove that a spreadsheet program reads
// it without a repair prompt and shows the values as written. Skipped where LibreOffice is not
// installed (Debian package libreoffice-calc-nogui).
#ifdef QUORVANE_WITH_XLSX

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/utf8_path.h"
#include "export/write_output.h"
#include "export_test_support.h"

namespace quorvane {
namespace {

using ::testing::HasSubstr;

#ifdef _WIN32
constexpr const char* SOFFICE_MISSING =
    "Linux only: runs Debian's LibreOffice through a POSIX shell";
#else
constexpr const char* SOFFICE_MISSING =
    "soffice not found: install libreoffice-calc-nogui to run this check";
#endif

bool has_soffice() {
#ifdef _WIN32
  return false;  // the checks run Linux's LibreOffice through a POSIX shell
#else
  return std::system("command -v soffice >/dev/null 2>&1") == 0;
#endif
}

TEST(LibreOffice, ConvertsEverySheetWithTextAsTextAndCountsAsNumbers) {
  if (!has_soffice()) {
    GTEST_SKIP() << SOFFICE_MISSING;
  }
  testing::ScratchFolder scratch;
  ArticleRecord record = testing::article("学校A", "a.edu.cn", "开学典礼\r\n隆重举行", "0012");
  record.note = "=1+1";
  record.view_text_raw = "_x0041_ 与 _x0001_";
  const auto path = path_from_utf8(write_output({record}, path_to_utf8(scratch.path() / "in")));
  const auto out = scratch.path() / "out";
  const auto log = scratch.path() / "log";
  // A UTF-8 locale, or LibreOffice writes the Chinese sheet names into the file names as "?".
  // A private profile, so that parallel runs and a user's own LibreOffice do not interfere.
  // Filter options: comma, double quote, UTF-8, header line, quote every text cell (so a
  // number shows unquoted), every sheet to its own file.
  const std::string command =
      "LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" +
      (scratch.path() / "profile").string() +
      " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,"
      "false,false,-1' --outdir '" +
      out.string() + "' '" + path.string() + "' >'" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::read_file_bytes(log);

  const auto sheet_csv = [&](const std::string& sheet) {
    return testing::read_file_bytes(
        out / path_from_utf8(path_to_utf8(path.stem()) + "-" + sheet + ".csv"));
  };
  const std::string detail = sheet_csv("明细");
  ASSERT_FALSE(detail.empty()) << testing::read_file_bytes(log);
  EXPECT_THAT(detail, HasSubstr("\"学校名称\",\"来源类型\""));
  EXPECT_THAT(detail, HasSubstr(",\"0012\","));  // a text cell, zeros kept
  EXPECT_THAT(detail, HasSubstr(",\"=1+1\","));  // not a formula
  EXPECT_THAT(detail, HasSubstr("\"开学典礼"));
  EXPECT_THAT(detail, HasSubstr("隆重举行\""));
  EXPECT_THAT(detail, HasSubstr(",\"_x0041_ 与 _x0001_\""));  // look-alikes shown literally

  // The article is from 2024-03-05: more than 14 days before any day this test runs.
  EXPECT_THAT(sheet_csv("学校汇总"),
              ::testing::MatchesRegex(
                  "\"学校名称\",\"文章数\",\"有浏览数条数\",\"最近发布日期\",\"距今天数\","
                  "\"更新提醒\"\n\"学校A\",1,1,\"2024-03-05\",[0-9]+,"
                  "\"超过 14 天未发布\"\n"));
  EXPECT_EQ(sheet_csv("来源汇总"),
            "\"学校名称\",\"来源域名\",\"文章数\",\"有浏览数条数\"\n\"学校A\",\"a.edu.cn\",1,1\n");
}

TEST(LibreOffice, OpensAWorkbookWhoseSummariesAreEmpty) {
  if (!has_soffice()) {
    GTEST_SKIP() << SOFFICE_MISSING;
  }
  testing::ScratchFolder scratch;
  const auto path = path_from_utf8(
      write_output({make_entry_placeholder("学校A")}, path_to_utf8(scratch.path() / "in")));
  const auto out = scratch.path() / "out";
  const auto log = scratch.path() / "log";
  const std::string command =
      "LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" +
      (scratch.path() / "profile").string() +
      " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,"
      "false,false,-1' --outdir '" +
      out.string() + "' '" + path.string() + "' >'" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::read_file_bytes(log);
  const std::string detail =
      testing::read_file_bytes(out / path_from_utf8(path_to_utf8(path.stem()) + "-明细.csv"));
  EXPECT_THAT(detail, HasSubstr("\"学校A\",\"未找到入口\""));
}

TEST(LibreOffice, PrintsAWorkbookWithItsChartsToPdf) {
  if (!has_soffice()) {
    GTEST_SKIP() << SOFFICE_MISSING;
  }
  testing::ScratchFolder scratch;
  std::vector<ArticleRecord> records;
  for (int school = 0; school < 6; ++school) {
    for (int n = 0; n <= school; ++n) {
      records.push_back(testing::article("学校" + std::to_string(school), "a.edu.cn",
                                         "文章" + std::to_string(n), std::to_string(10 * n)));
    }
  }
  OutputExtras extras;
  extras.views_over_runs = {{"2024-03-01 08:00:00", "2024-03-05 08:00:00"},
                            {{"学校5", {{100}, {150}}}, {"学校4", {{40}, {60}}}}};
  const auto path = path_from_utf8(
      write_output(records, path_to_utf8(scratch.path() / "in"), OutputFormat::xlsx, extras));
  const auto out = scratch.path() / "out";
  const auto log = scratch.path() / "log";
  const std::string command = "LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" +
                              (scratch.path() / "profile").string() +
                              " --headless --convert-to pdf --outdir '" + out.string() + "' '" +
                              path.string() + "' >'" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::read_file_bytes(log);
  const std::string pdf =
      testing::read_file_bytes(out / path_from_utf8(path_to_utf8(path.stem()) + ".pdf"));
  ASSERT_THAT(pdf, ::testing::StartsWith("%PDF-")) << testing::read_file_bytes(log);
  EXPECT_THAT(testing::read_file_bytes(log), ::testing::Not(HasSubstr("Error")));
}

}  // namespace
}  // namespace quorvane

#endif  // QUORVANE_WITH_XLSX
