/*
 * Checks how text is prepared for a workbook cell: workbook_cell_text returns the text to store,
 * and cell_text_needs_cleaning says whether that differs from the input. A table of short inputs
 * covers which characters are kept, dropped, replaced or escaped. The separate limit tests cover
 * the cut at CELL_TEXT_LIMIT, which counts UTF-16 units of the text as written, escapes included.
 * A small decoder turns escaped text back, so the last test can compare what a reader would see
 * with the input.
 */
#include "export/cell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

struct CellCase {
  const char* label;
  std::string input;
  std::string expected;
};

class CellTextTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTextTest, MakesTextACellCanHold) {
  const CellCase& c = GetParam();
  EXPECT_EQ(workbook_cell_text(c.input), c.expected);
  // Ties the two functions together: the check must be true exactly when the conversion changes
  // the text, so every row tests both.
  EXPECT_EQ(cell_text_needs_cleaning(c.input), c.input != c.expected);
}

// The byte literals are split because a hex escape runs on over following hex digits: "\x01b"
// would be one escape, not a control character and a letter. The control-character row passes a
// length since its text contains a zero byte, where a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTextTest,
    ::testing::Values(CellCase{"chinese_kept", "学校新闻：开学典礼", "学校新闻：开学典礼"},
                      CellCase{"digits_kept", "0012", "0012"},
                      CellCase{"formula_kept", "=1+1", "=1+1"},
                      CellCase{"tab_lf_cr_kept", "a\tb\nc\r\nd\re", "a\tb\nc\r\nd\re"},
                      CellCase{"c0_controls_dropped",
                               std::string("a\x01"
                                           "b\x0B"
                                           "c\x1F"
                                           "d\0e",
                                           10),
                               "abcde"},
                      CellCase{"xml_noncharacters_dropped",
                               "a\xEF\xBF\xBE"
                               "b\xEF\xBF\xBF"
                               "c",
                               "abc"},
                      CellCase{"lone_surrogate_dropped",
                               "a\xED\xA0\x80"
                               "b\xED\xBF\xBF"
                               "c",
                               "abc"},
                      CellCase{"ill_formed_byte_replaced",
                               "a\xFF"
                               "b\xE5\xAD"
                               "c",
                               "a\uFFFDb\uFFFDc"},
                      CellCase{"escape_look_alike_protected", "_x0041_", "_x005F_x0041_"},
                      CellCase{"escape_look_alike_lower_hex", "a_x00ff_b", "a_x005F_x00ff_b"},
                      CellCase{"underscores_without_escape_kept", "a_b_x12_ _xZZZZ_",
                               "a_b_x12_ _xZZZZ_"},
                      CellCase{"emoji_kept", "\U0001F600", "\U0001F600"}),
    [](const ::testing::TestParamInfo<CellCase>& param_info) {
      // GoogleTest builds the test name from this, so labels must be unique and use only letters,
      // digits and underscores.
      return std::string(param_info.param.label);
    });

TEST(CellTextLimit, TextAtTheLimitIsKeptWhole) {
  const std::string text(CELL_TEXT_LIMIT, 'a');
  EXPECT_FALSE(cell_text_needs_cleaning(text));
  EXPECT_EQ(workbook_cell_text(text), text);
}

TEST(CellTextLimit, LongerTextIsCutToTheLimitInCharactersNotBytes) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "学";  // 3 bytes each
  const std::string cut = workbook_cell_text(text);
  std::string expected;
  for (size_t i = 0; i < CELL_TEXT_LIMIT; ++i) expected += "学";
  EXPECT_EQ(cut, expected);
}

TEST(CellTextLimit, CharactersOutsideTheBasicPlaneCountTwiceAndAreNeverSplit) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\U0001F600";  // two UTF-16 units each
  const std::string cut = workbook_cell_text(text);
  // The division rounds down, so a unit left over stays unused instead of taking half an emoji.
  // Each emoji is 4 bytes in UTF-8.
  EXPECT_EQ(cut.size(), (CELL_TEXT_LIMIT / 2) * 4);  // 16,383 whole characters
}

// Reads "_xHHHH_" escapes the way spreadsheet programs do: one pass, left to right.
std::string decode_cell_escapes(const std::string& stored) {
  std::string out;
  for (size_t i = 0; i < stored.size();) {
    // The length test comes before stored[i + 6] so that the index stays inside the text.
    if (stored.compare(i, 2, "_x") == 0 && i + 7 <= stored.size() && stored[i + 6] == '_') {
      const std::string hex = stored.substr(i + 2, 4);
      // Checked first because std::stoi throws when the text has no leading hex digit and stops
      // early at a later bad one.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        out += static_cast<char>(std::stoi(hex, nullptr, 16));  // ASCII in these tests
        // Skips the whole escape, so its result is not read again: "_x005F_x0041_" gives "_" and
        // then the plain text "x0041_", which together show "_x0041_".
        i += 7;
        continue;
      }
    }
    out += stored[i++];
  }
  return out;
}

TEST(CellTextLimit, EscapesCountAsTheCharactersWrittenAndDecodeToAPrefix) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "_x0041_";
  const std::string cut = workbook_cell_text(text);
  EXPECT_LE(cut.size(), CELL_TEXT_LIMIT);
  EXPECT_GT(cut.size(), CELL_TEXT_LIMIT - 13);  // one escaped look-alike is 13 characters
  const std::string shown = decode_cell_escapes(cut);
  // Catches a cut inside an escape: a stored end such as "_x005" would be shown as it stands and
  // differ from "_x0041_".
  EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << "shown text is not a prefix";
  // An empty result would also be a prefix, hence a lower bound: 2,520 whole look-alikes take
  // 32,760 characters and decode to 17,640.
  EXPECT_GT(shown.size(), 17000u);
}

}  // namespace
}  // namespace quorvane
