/*
 * Checks the scan that runs over raw markup and reports how many leading bytes may be parsed and
 * how deep the tags nest. Small generated shapes probe each limit, and stored real pages show that
 * ordinary markup stays far below them. The last test goes through PageTree to see that the cut is
 * applied before the tree is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/fetch/body_decoder.h"
#include "engine/page/markup_guard.h"
#include "engine/page/page_tree.h"
#include "page_test_support.h"

namespace quorvane {
namespace {

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct ScanCase {
  const char* name;
  std::string html;
  size_t expected_length;
  size_t expected_nesting;
};

class ScanMarkup : public ::testing::TestWithParam<ScanCase> {};

// Cases that keep the whole markup say so with WHOLE.
constexpr size_t WHOLE = SIZE_MAX;

TEST_P(ScanMarkup, CutsWherePathologicalMarkupBegins) {
  MarkupScan scan = scan_markup(GetParam().html);
  // A row cannot easily name the length of its own markup, so WHOLE is turned into that length
  // here.
  const size_t expected = GetParam().expected_length;
  EXPECT_EQ(scan.usable_length, expected == WHOLE ? GetParam().html.size() : expected);
  EXPECT_EQ(scan.deepest_nesting, GetParam().expected_nesting);
}

// Each "<div>" is 5 bytes, so keeping MAX_ESTIMATED_NESTING - 1 of them gives the expected length
// (MAX_ESTIMATED_NESTING - 1) * 5.
const std::string DEEP = repeat("<div>", MAX_ESTIMATED_NESTING + 5);
// "<p>x</p>" is 8 bytes, the expected cut: the whole img tag goes, not just its surplus
// attributes. Exactly MAX_TAG_ATTRIBUTES attributes are already too many.
const std::string MANY_ATTRIBUTES = "<p>x</p><img " + repeat("a=1 ", MAX_TAG_ATTRIBUTES) + ">";

// Nesting is the deepest point reached, not the number of tags: in "ordinary" the i opens after
// the div has closed, so both stand at level 1. "</SCRIPT>" must end the script despite its case,
// or the comment after it would be read as script text.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScanMarkup,
    ::testing::Values(
        ScanCase{"ordinary", "<div><p>a<p>b</div><br><img src=x><i>c</i>", WHOLE, 1},
        ScanCase{"deep_nesting_is_cut_at_the_limit", DEEP, (MAX_ESTIMATED_NESTING - 1) * 5,
                 MAX_ESTIMATED_NESTING - 1},
        // Unclosed paragraphs and list items close each other; they never deepen the tree.
        ScanCase{"unclosed_paragraphs_do_not_nest", repeat("<p>x<li>y", 20000), WHOLE, 0},
        ScanCase{"end_tags_close", repeat("<div><span>", 3) + repeat("</span></div>", 3), WHOLE, 6},
        ScanCase{"self_closing_and_void", "<div/><x-y/><br><hr>", WHOLE, 0},
        ScanCase{"attribute_bomb_is_cut_before_its_tag", MANY_ATTRIBUTES, 8, 0},
        // Values, quoted or not, are no attributes; '>' inside quotes does not end the tag.
        ScanCase{"values_are_not_attributes",
                 "<a " + repeat("b='>' c=\"x y\" d=e ", MAX_TAG_ATTRIBUTES / 3) + ">t</a>", WHOLE,
                 1},
        // Script, style and comment contents are not markup (the script itself is one level).
        ScanCase{
            "raw_text_and_comments_are_skipped",
            "<script>" + repeat("'<div>'", 20000) + "</SCRIPT><!--" + repeat("<b>", 20000) + "-->",
            WHOLE, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ScanMarkup, NeverCutsInsideACodePoint) {
  // "<p>" and "学" are 3 bytes each in UTF-8, so a cut between characters leaves a multiple of 3
  // after the tag.
  std::string html = "<p>" + repeat("学", MAX_PARSED_MARKUP / 3 + 10);
  MarkupScan scan = scan_markup(html);
  EXPECT_LE(scan.usable_length, MAX_PARSED_MARKUP);
  EXPECT_EQ((scan.usable_length - 3) % 3, 0u);
}

TEST(ScanMarkup, RealPagesAreNeverCut) {
  for (const char* folder : {"articles", "lists", "search"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVANE_TEST_DATA) +
                                                                 "/page/real/" + folder)) {
      const std::string text =
          decode_body(testing_support::read_page_fixture(std::string("real/") + folder + "/" +
                                                         entry.path().filename().string()),
                      "")
              .text;
      MarkupScan scan = scan_markup(text);
      EXPECT_EQ(scan.usable_length, text.size()) << entry.path();
      EXPECT_LT(scan.deepest_nesting, MAX_ESTIMATED_NESTING / 10) << entry.path();
    }
  }
}

// The title and the first paragraph are closed before DEEP starts, so they use up no depth.
// Everything behind the cut is lost, even the shallow paragraph at the end.
TEST(PageTreeGuard, ADeepPageKeepsWhatCameBefore) {
  PageTree page("<title>标题</title><p id=before>前文</p>" + DEEP + "<p id=after>后文</p>");
  EXPECT_TRUE(page.select_first("#before"));
  EXPECT_FALSE(page.select_first("#after"));
  EXPECT_EQ(page.select("div").size(), MAX_ESTIMATED_NESTING - 1);
}

}  // namespace
}  // namespace quorvane
