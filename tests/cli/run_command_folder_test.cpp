// `quorvane-cli run` as a Windows user runs it: a schools file and an output folder with
// Chinese names, a plain HTTP site on 127.0.0.1 (mapped with --resolve), the workbook written
// into that folder. Runs on Linux and under Wine alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_runner.h"
#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "loopback_server.h"
#include "site_builder.h"
#include "site_parts.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::SizeIs;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliRunFolder, WritesTheWorkbookIntoAChineseFolderFromAChineseSchoolsFile) {
  const fs::path dir =
      fs::temp_directory_path() / path_from_utf8("quorvane-采集-" + day_before_today(0));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path schools = dir / path_from_utf8("学校名单.txt");
  const fs::path out = dir / path_from_utf8("资料") / path_from_utf8("采集结果");

  LoopbackServer site;
  const int port = site.start();
  const std::string home = "http://www.gamma.edu.cn:" + std::to_string(port) + "/";
  // The school's list shows its entries' dates; the second is older than the run looks back.
  site.add("www.gamma.edu.cn", "/",
           {200, list_page({{"info/1.htm", "伽马中学运动会开幕", date_beside(day_before_today(0))},
                            {"info/2.htm", "伽马中学上学期期末表彰大会",
                             date_beside(day_before_today(90))}})});
  site.add("www.gamma.edu.cn", "/info/1.htm",
           {200, article_page("伽马中学运动会开幕", day_before_today(0), "45")});
  std::ofstream(schools, std::ios::binary) << "伽马中学 " << home << "\n";

  const CommandResult run =
      run_cli({"run", path_to_utf8(schools), "--out", path_to_utf8(out), "--resolve",
               "www.gamma.edu.cn:" + std::to_string(port) + ":127.0.0.1"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> printed = lines_of(run.out);
  ASSERT_THAT(printed, SizeIs(1)) << run.out;
  const fs::path workbook = path_from_utf8(printed[0]);
  EXPECT_EQ(workbook.parent_path(), out);
  EXPECT_TRUE(fs::is_regular_file(workbook)) << printed[0];
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(path_to_utf8(entry.path()));
  EXPECT_THAT(names, ElementsAre(printed[0]));

#ifndef _WIN32
  // Read back by an independent reader (Debian's python3-openpyxl; under Wine,
  // scripts/build-windows --test reads a workbook that the Windows program wrote).
  const fs::path listing = dir / "rows.txt";
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/run/read_workbook.py' '" +
                              printed[0] + "' > '" + listing.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> rows = lines_of(read_file(listing));
  ASSERT_THAT(rows, SizeIs(3)) << read_file(listing);
  EXPECT_EQ(rows[0], "明细\t学校汇总\t来源汇总\t较上次变化\t图表\t图表数据");
  EXPECT_THAT(rows[2], ::testing::HasSubstr("伽马中学运动会开幕\t" + day_before_today(0) + "\t" +
                                            home + "info/1.htm\t45\t已抓到"));
#endif
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::testing
