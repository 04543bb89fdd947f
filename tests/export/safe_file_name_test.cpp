/*
 * Checks the pair is_safe_file_name_part and make_safe_file_name_part against each other. Names
 * the first accepts must pass through the second unchanged, and names it rejects must come out as
 * a fixed expected text that it then accepts. The length tests cover two caps, one in bytes and
 * one in code points, and what happens when the cut itself creates or meets another rule.
 */
#include "export/safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/unicode_text.h"

namespace quorvane {
namespace {

class SafeNameKeptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SafeNameKeptTest, SafeNameIsUsedUnchanged) {
  EXPECT_TRUE(is_safe_file_name_part(GetParam()));
  EXPECT_EQ(make_safe_file_name_part(GetParam()), GetParam());
}

// These are near misses of the rules. "CONSOLE" and "COM10" only begin like device names, "..x"
// and ".hidden" have leading dots but no trailing one, and the ideographic space U+3000 at the end
// is kept although an ASCII space there would be dropped.
INSTANTIATE_TEST_SUITE_P(Names, SafeNameKeptTest,
                         ::testing::Values("北京市第一中学", "a.edu.cn", "学校 A", "..x", "a..b",
                                           "CONSOLE", "COM10", "名字（一）", "批量学校", ".hidden",
                                           "学校\u3000"));

struct HostileCase {
  // Used as the test's name suffix, so it must be unique within the suite and made of letters,
  // digits and underscores.
  const char* label;
  std::string name;
  std::string expected;
};

class HostileNameTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileNameTest, BecomesASafeName) {
  const HostileCase& c = GetParam();
  // Confirms that the input really breaks a rule; otherwise the case would belong in the unchanged
  // list.
  EXPECT_FALSE(is_safe_file_name_part(c.name));
  const std::string safe = make_safe_file_name_part(c.name);
  EXPECT_EQ(safe, c.expected);
  EXPECT_TRUE(is_safe_file_name_part(safe)) << safe;
}

// Replacement is one underscore for each bad character: in "C:\\Windows" the colon and the
// backslash give two. Device names get an underscore in front instead, and trailing dots and
// spaces are dropped, with "_" standing in when nothing is left. The ill-formed literal is split
// in two because "\xFFb" would be read as a single hex escape.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values(HostileCase{"parent_folder", "../x", ".._x"},
                      HostileCase{"dot_dot", "..", "_"}, HostileCase{"dot", ".", "_"},
                      HostileCase{"slash", "a/b", "a_b"}, HostileCase{"backslash", "a\\b", "a_b"},
                      HostileCase{"absolute", "/etc/passwd", "_etc_passwd"},
                      HostileCase{"windows_drive", "C:\\Windows", "C__Windows"},
                      HostileCase{"device_con", "CON", "_CON"},
                      HostileCase{"device_lower_with_extension", "nul.txt", "_nul.txt"},
                      HostileCase{"device_com1", "COM1", "_COM1"},
                      HostileCase{"device_superscript", "LPT\u00B9", "_LPT\u00B9"},
                      HostileCase{"device_with_space_before_dot", "AUX .doc", "_AUX .doc"},
                      HostileCase{"reserved_characters", "名字:*?", "名字___"},
                      HostileCase{"all_reserved", "<>:\"/\\|?*", "_________"},
                      HostileCase{"control_characters", "学校\t\n名\x7F", "学校__名_"},
                      HostileCase{"trailing_dot_and_space", "学校. . ", "学校"},
                      HostileCase{"blank", "   ", "_"}, HostileCase{"empty", "", "_"},
                      HostileCase{"ill_formed_utf8",
                                  "a\xFF"
                                  "b",
                                  "a_b"}),
    [](const ::testing::TestParamInfo<HostileCase>& param_info) {
      return std::string(param_info.param.label);
    });

TEST(SafeNameLength, LongChineseNameIsCutWithinTheByteCap) {
  std::string name;
  for (int i = 0; i < 300; ++i) name += "校";
  const std::string safe = make_safe_file_name_part(name);
  EXPECT_TRUE(is_safe_file_name_part(safe));
  // The character takes three bytes in UTF-8, so the byte cap is reached first and a third of it
  // is the number of whole characters that fit.
  EXPECT_EQ(safe, cp_prefix(name, SAFE_NAME_MAX_BYTES / 3));
}

TEST(SafeNameLength, LongAsciiNameIsCutAtTheCharacterCap) {
  const std::string name(300, 'a');
  const std::string safe = make_safe_file_name_part(name);
  EXPECT_EQ(safe, std::string(SAFE_NAME_MAX_CODE_POINTS, 'a'));
}

TEST(SafeNameLength, CutThatEndsInADotDropsTheDot) {
  // The dot is the last character inside the cap, so the plain cut would end in a dot. Dropping it
  // leaves a name one character shorter than the cap.
  const std::string name = std::string(SAFE_NAME_MAX_CODE_POINTS - 1, 'a') + ".bbbb";
  EXPECT_EQ(make_safe_file_name_part(name), std::string(SAFE_NAME_MAX_CODE_POINTS - 1, 'a'));
}

TEST(SafeNameLength, LongDeviceNameStaysWithinTheCapsAfterItsPrefix) {
  const std::string name = "CON." + std::string(300, 'x');
  const std::string safe = make_safe_file_name_part(name);
  EXPECT_TRUE(is_safe_file_name_part(safe)) << safe;
  // The added underscore counts towards the caps too, so the cut has to leave room for it.
  EXPECT_EQ(safe.substr(0, 5), "_CON.");
}

}  // namespace
}  // namespace quorvane
