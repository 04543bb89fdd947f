// `run --parallel N` over a web of 24 slow loopback sites: the workbook holds the same cells as
// a run of one source after another, and no host is ever asked twice at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "command_runner.h"
#include "fixture_web.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string workbook_cells(const fs::path& workbook, const fs::path& listing) {
  const std::string command = "/usr/bin/python3 '" QUORVANE_TEST_DATA "/run/read_workbook.py' '" +
                              workbook.string() + "' --all-sheets > '" + listing.string() + "'";
  if (std::system(command.c_str()) != 0) return "<unreadable workbook " + workbook.string() + ">";
  return read_file(listing);
}

TEST(ParallelCommand, SameWorkbookCellsAsOneSourceAfterAnother) {
  FixtureWeb web(24, std::chrono::milliseconds(10));
  const fs::path dir = fs::temp_directory_path() / "quorvane_parallel_command_test";
  fs::remove_all(dir);
  const auto run_with = [&](const std::string& width) {
    // A journal each: both runs are first runs, so their change sheets match too.
    std::vector<std::string> args = {"run",
                                     "--parallel",
                                     width,
                                     "--out",
                                     (dir / width).string(),
                                     "--journal",
                                     (dir / (width + ".sqlite3")).string()};
    return run_cli(web.with_resolve(std::move(args)), web.input_text());
  };

  const CommandResult sequential = run_with("1");
  web.forget_visits();
  const CommandResult parallel = run_with("8");

  ASSERT_EQ(sequential.exit_code, 0) << sequential.err;
  ASSERT_EQ(parallel.exit_code, 0) << parallel.err;
  EXPECT_FALSE(web.any_host_overlap());
#ifdef _WIN32
  fs::remove_all(dir);
  GTEST_SKIP() << "the workbooks' cells are compared on Linux only: Debian's python3-openpyxl "
                  "reads them (both runs above succeeded without asking a host twice at once)";
#endif
  const auto path_of = [](const CommandResult& result) {
    return fs::path(result.out.substr(0, result.out.find('\n')));
  };
  const std::string cells_sequential = workbook_cells(path_of(sequential), dir / "1.txt");
  EXPECT_THAT(cells_sequential, HasSubstr("学校24关于第4项工作的通知"));
  EXPECT_EQ(workbook_cells(path_of(parallel), dir / "8.txt"), cells_sequential);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::testing
