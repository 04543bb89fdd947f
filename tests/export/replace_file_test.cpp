/*
 * Checks that replace_file gives its callback a temporary path beside the final file and renames
 * that file into place only after the callback returns. Each test runs in its own ScratchFolder
 * and then looks at two things: the bytes under the final name and the folder listing, which would
 * show a leftover temporary file. The failure cases throw from the callback or block the rename,
 * and expect the earlier state to survive.
 */
#include "export/replace_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "export_test_support.h"

namespace quorvane {
namespace {

using ::testing::ElementsAre;

void write_text(const std::filesystem::path& path, const std::string& text) {
  // The stream is an unnamed object that is closed at the end of this statement, so the bytes are
  // in the file before the callback returns and the rename starts.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ReplaceFile, WritesUnderATemporaryNameInTheSameFolderThenRenames) {
  testing::ScratchFolder scratch;
  const auto final_path = scratch.path() / "result.csv";
  std::filesystem::path seen_temp;
  replace_file(final_path, [&](const std::filesystem::path& temp) {
    seen_temp = temp;
    EXPECT_EQ(temp.parent_path(), scratch.path());
    EXPECT_NE(temp, final_path);
    write_text(temp, "new");
    // Even after the data is written the final name must still be absent, because the rename
    // belongs after the callback.
    EXPECT_FALSE(std::filesystem::exists(final_path));
  });
  EXPECT_FALSE(std::filesystem::exists(seen_temp));
  EXPECT_EQ(testing::read_file_bytes(final_path), "new");
  EXPECT_THAT(scratch.entries(), ElementsAre("result.csv"));
}

TEST(ReplaceFile, ReplacesAnExistingFile) {
  testing::ScratchFolder scratch;
  const auto final_path = scratch.path() / "result.csv";
  write_text(final_path, "old contents");
  replace_file(final_path, [](const std::filesystem::path& temp) { write_text(temp, "new"); });
  EXPECT_EQ(testing::read_file_bytes(final_path), "new");
}

TEST(ReplaceFile, AFailedWriteLeavesNeitherTemporaryFileNorChangedFinalFile) {
  testing::ScratchFolder scratch;
  const auto final_path = scratch.path() / "result.csv";
  write_text(final_path, "old contents");
  EXPECT_THROW(replace_file(final_path,
                            [](const std::filesystem::path& temp) {
                              // Some bytes are written before the throw so that there is a
                              // temporary file to clean up.
                              write_text(temp, "half");
                              throw std::runtime_error("disk full");
                            }),
               std::runtime_error);
  EXPECT_EQ(testing::read_file_bytes(final_path), "old contents");
  EXPECT_THAT(scratch.entries(), ElementsAre("result.csv"));
}

TEST(ReplaceFile, AFailedRenameIsReportedWithTheFinalPathAndCleansUp) {
  testing::ScratchFolder scratch;
  // A non-empty folder under the final name cannot be replaced by a file.
  const auto final_path = scratch.path() / "result.csv";
  std::filesystem::create_directories(final_path / "inside");
  try {
    replace_file(final_path, [](const std::filesystem::path& temp) { write_text(temp, "new"); });
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(final_path.string()));
  }
  // The listing shows the blocking folder alone, so the temporary file was removed although its
  // rename failed.
  EXPECT_THAT(scratch.entries(), ElementsAre("result.csv"));
  EXPECT_TRUE(std::filesystem::is_directory(final_path / "inside"));
}

TEST(ReplaceFile, OverlappingWritesGetDifferentTemporaryFiles) {
  testing::ScratchFolder scratch;
  const auto final_path = scratch.path() / "result.csv";
  std::filesystem::path outer_temp;
  replace_file(final_path, [&](const std::filesystem::path& temp) {
    outer_temp = temp;
    write_text(temp, "outer");
    // The inner call runs from start to finish while the outer temporary file exists. The final
    // file therefore holds "inner" first and "outer" once the outer callback returns and its
    // rename follows.
    replace_file(final_path, [&](const std::filesystem::path& inner_temp) {
      EXPECT_NE(inner_temp, outer_temp);
      write_text(inner_temp, "inner");
    });
    EXPECT_EQ(testing::read_file_bytes(temp), "outer");  // untouched by the inner write
  });
  EXPECT_EQ(testing::read_file_bytes(final_path), "outer");  // the later rename wins
  EXPECT_THAT(scratch.entries(), ElementsAre("result.csv"));
}

}  // namespace
}  // namespace quorvane
