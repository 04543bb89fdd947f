// The fidelity report over the real pages: the person-grade reading must not fall below the
// figures it reached, and the exact rules must give exactly today's figures. Plus the manifest
// forms the report accepts and refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/manifest_score.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {
namespace {

using cli::ArticleValues;
using cli::ManifestScore;
using cli::score_manifest;

const std::filesystem::path REAL_MANIFEST =
    std::filesystem::path(QUORVANE_TEST_DATA) / "page" / "real" / "MANIFEST.tsv";

TEST(ManifestScore, PersonReadingHoldsItsFiguresOnTheRealPages) {
  const ManifestScore score = score_manifest(REAL_MANIFEST, cli::read_as_person);
  EXPECT_EQ(score.articles, 77u);
  EXPECT_EQ(score.title_equal, 77u);
  EXPECT_GE(score.date_equal, 74u);
  EXPECT_GE(score.views_equal, 74u);
  EXPECT_EQ(score.wrong_counts, 0u);
  for (const std::string& line : score.disagreements)
    EXPECT_EQ(line.find("错误数字"), std::string::npos) << line;
}

TEST(ManifestScore, ExactRulesGiveTodaysFigures) {
  const ManifestScore score = score_manifest(REAL_MANIFEST, cli::read_with_exact_rules);
  EXPECT_EQ(cli::summary_line(score), "title 34/77 date 65/77 views 64/77 wrong-counts 10");
  EXPECT_EQ(score.disagreements.size(), (77u - 34) + (77u - 65) + (77u - 64));
}

// With the link text the crawler has (here the person's headline, cut as section pages cut
// it), every page whose headline was right stays right, and none gets worse.
TEST(ManifestScore, LinkTextHintDoesAtLeastAsWell) {
  std::ifstream in(REAL_MANIFEST);
  std::string line;
  std::getline(in, line);
  size_t plain_right = 0;
  size_t hinted_right = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 8 || cells[5] == "-") continue;
    std::ifstream page_in(REAL_MANIFEST.parent_path() / cells[0], std::ios::binary);
    std::ostringstream bytes;
    bytes << page_in.rdbuf();
    const PageTree page(cli::decode_saved_page(bytes.str(), cells[3]));
    const std::string person = without_space(cells[5]);
    ArticleHint hint;
    const bool plain = without_space(read_like_a_person(page, hint).title.value) == person;
    // Section pages cut long headlines: keep 12 characters and add the cut mark.
    const std::string cut = cp_length(cells[5]) > 12 ? cp_prefix(cells[5], 12) + "…" : cells[5];
    hint.link_text = cut;
    const bool hinted = without_space(read_like_a_person(page, hint).title.value) == person;
    plain_right += plain;
    hinted_right += hinted;
    EXPECT_TRUE(hinted || !plain) << cells[0] << " lost its headline with the link text";
  }
  EXPECT_GE(hinted_right, plain_right);
  EXPECT_GE(hinted_right, 75u);
}

class ManifestFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvane_score_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  std::filesystem::path dir_;
};

TEST_F(ManifestFiles, ColumnsByNameEncodingsAndNonNumericViews) {
  // GBK bytes of "浏览次数：7" and a headline, declared nowhere: the encoding column decides.
  write("gbk.html",
        "<h1>\xd0\xa3\xd4\xb0\xbf\xaa\xb7\xc5\xc8\xd5\xbb\xee\xb6\xaf</h1>"
        "<div>\xb7\xa2\xb2\xbc\xca\xb1\xbc\xe4\xa3\xba 2024-05-06 "
        "\xe4\xaf\xc0\xc0\xb4\xce\xca\xfd\xa3\xba"
        "7</div>");
  write("script.html",
        "<h1>学籍处理公告通知</h1><div>2017-04-24 点击：<script>x()</script></div>"
        "<p>2017年的工作</p>");
  write("none.html", "<h1>一周菜单发布了</h1><div>发布日期：2024-09-20</div>");
  const auto manifest =
      write("m.tsv",
            "views\tnotes\tfile\ttitle\tdate\tencoding\turl\n"
            "7\tx\tgbk.html\t校园开放日活动\t2024-05-06\tGBK (raw bytes)\t?\n"
            "script\tx\tscript.html\t学籍处理公告通知\t2017-04-24\tUTF-8\t?\n"
            "none\tx\tnone.html\t一周 菜单发布了\t?\tnot an encoding\thttp://x.cn/a.htm\n"
            "-\tx\tlist.html\t-\t-\tUTF-8\t?\n");
  const ManifestScore score = score_manifest(manifest, cli::read_as_person);
  EXPECT_EQ(score.articles, 3u);  // the list page row is no article (and is not opened)
  EXPECT_EQ(score.title_equal, 3u);
  EXPECT_EQ(score.views_equal, 3u);
  EXPECT_EQ(score.wrong_counts, 0u);
  // The third page shows a date where the person saw none: one disagreement.
  EXPECT_EQ(score.date_equal, 2u);
  ASSERT_EQ(score.disagreements.size(), 1u);
  EXPECT_EQ(score.disagreements[0], "none.html\tdate\t读到「2024-09-20」\t人工「?」");

  // A reading that invents counts: a number where the page shows none is a wrong count.
  const ManifestScore invented = score_manifest(manifest, [](const PageTree&, const ArticleHint&) {
    return ArticleValues{"", "", "2017"};
  });
  EXPECT_EQ(invented.views_equal, 0u);
  EXPECT_EQ(invented.wrong_counts, 3u);
  // Its empty date is right where the person saw none.
  EXPECT_EQ(cli::summary_line(invented), "title 0/3 date 1/3 views 0/3 wrong-counts 3");
}

TEST_F(ManifestFiles, MistakesNameWhatToFix) {
  const auto no_views = write("a.tsv", "file\turl\tencoding\ttitle\tdate\n");
  try {
    score_manifest(no_views, cli::read_as_person);
    FAIL() << "a manifest without a views column was accepted";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("no column \"views\""), std::string::npos);
  }
  const auto missing = write("b.tsv",
                             "file\turl\tencoding\ttitle\tdate\tviews\n"
                             "gone.html\t?\tUTF-8\t标题标题\t?\tnone\n");
  EXPECT_THROW(score_manifest(missing, cli::read_as_person), std::runtime_error);
  EXPECT_THROW(score_manifest(dir_ / "absent.tsv", cli::read_as_person), std::runtime_error);
}

}  // namespace
}  // namespace quorvane
