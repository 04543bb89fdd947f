// The workbook writer's own temporary folder: new and empty each time, gone with its contents
// afterwards, and a message the user can act on when the system's temporary folder is unusable.
#include "export/temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/platform/utf8_path.h"
#include "export_test_support.h"

namespace quorvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(TemporaryFolder, TwoFoldersAreNewEmptyAndRemovedWithTheirFiles) {
  testing::ScratchFolder scratch;
  // Points the system's temporary folder at the scratch folder, so the test can see what is
  // created and left behind there.
  const testing::TemporaryFolderOverride temp(scratch.path());
  {
    const TemporaryFolder first("quorvane-workbook");
    // The same prefix while the first folder still exists must give a different name, so something
    // unique has to follow the dash.
    const TemporaryFolder second("quorvane-workbook");
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(first.path().parent_path(), scratch.path());
    EXPECT_THAT(path_to_utf8(first.path().filename()), StartsWith("quorvane-workbook-"));
    EXPECT_THAT(testing::ScratchFolder::entries_of(first.path()), IsEmpty());
    std::ofstream(first.path() / "rows.tmp") << "x";
    // One folder holds a file and the other a subfolder, so removal has to deal with contents and
    // not just an empty folder.
    std::filesystem::create_directories(second.path() / "inner");
    EXPECT_EQ(testing::ScratchFolder::entries_of(scratch.path()).size(), 2u);
  }
  // Both objects went out of scope at the brace above, and their destructors must have emptied the
  // scratch folder.
  EXPECT_THAT(scratch.entries(), IsEmpty());
}

TEST(TemporaryFolder, UnusableSystemFolderGivesAMessage) {
  testing::ScratchFolder scratch;
  const std::filesystem::path not_a_folder = scratch.path() / "file";
  std::ofstream(not_a_folder) << "x";
  // A regular file takes the place of the temporary folder, so nothing can be created inside it
  // and the constructor has to throw.
  const testing::TemporaryFolderOverride temp(not_a_folder);
  try {
    const TemporaryFolder folder("quorvane-workbook");
    FAIL() << "made a folder inside a file: " << path_to_utf8(folder.path());
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("临时文件夹"));
  }
  // The blocking file is still there and the failed attempt added nothing beside it.
  EXPECT_THAT(scratch.entries(), ElementsAre("file"));
}

}  // namespace
}  // namespace quorvane
