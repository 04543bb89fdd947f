#include "export/summaries.h"

#include <gtest/gtest.h>

#include "export_test_support.h"

namespace quorvane {
namespace {

using testing::article;
using testing::source_placeholder;

TEST(Summaries, OnlyTitledRecordsCount) {
  const std::vector<ArticleRecord> records = {source_placeholder("学校A", "https://a.edu.cn"),
                                              make_entry_placeholder("学校B")};
  EXPECT_TRUE(summarize_by_school(records).empty());
  EXPECT_TRUE(summarize_by_source(records).empty());
}

TEST(Summaries, BlankViewCountsCountAsArticlesButNotAsViews) {
  const std::vector<ArticleRecord> records = {
      article("学校A", "a.edu.cn", "标题一二三四", "0012"),
      article("学校A", "a.edu.cn", "标题一二三四", ""),
      article("学校A", "a.edu.cn", "标题一二三四", "   "),
      article("学校A", "a.edu.cn", "标题一二三四", "\u3000\t"),
      article("学校A", "a.edu.cn", "标题一二三四", " 7 "),
      source_placeholder("学校A", "https://a.edu.cn"),
  };
  EXPECT_EQ(summarize_by_school(records), (std::vector<SchoolSummaryRow>{{"学校A", 5, 2}}));
  EXPECT_EQ(summarize_by_source(records),
            (std::vector<SourceSummaryRow>{{"学校A", "a.edu.cn", 5, 2}}));
}

TEST(Summaries, GroupsAreInCodePointOrderWithPrefixesFirst) {
  // Insertion order differs from code-point order; "学" U+5B66 < "校" U+6821 < "𠀀" U+20000,
  // and "ab" comes before "ab.c" and "b".
  const std::vector<ArticleRecord> records = {
      article("𠀀大学", "z.cn", "标题一二三四", "1"),
      article("校B", "b.edu.cn", "标题一二三四", ""),
      article("学校", "b", "标题一二三四", "2"),
      article("学校", "ab.c", "标题一二三四", "3"),
      article("学校", "ab", "标题一二三四", ""),
      article("", "", "标题一二三四", "4"),
      article("学校", "ab", "标题一二三四", "5"),
      article("Zeta", "x.cn", "标题一二三四", ""),
  };
  EXPECT_EQ(summarize_by_school(records),
            (std::vector<SchoolSummaryRow>{
                {"", 1, 1}, {"Zeta", 1, 0}, {"学校", 4, 3}, {"校B", 1, 0}, {"𠀀大学", 1, 1}}));
  EXPECT_EQ(summarize_by_source(records),
            (std::vector<SourceSummaryRow>{{"", "", 1, 1},
                                           {"Zeta", "x.cn", 1, 0},
                                           {"学校", "ab", 2, 1},
                                           {"学校", "ab.c", 1, 1},
                                           {"学校", "b", 1, 1},
                                           {"校B", "b.edu.cn", 1, 0},
                                           {"𠀀大学", "z.cn", 1, 1}}));
}

TEST(Summaries, OneSchoolOnTwoDomainsGivesOneSchoolRowAndTwoSourceRows) {
  const std::vector<ArticleRecord> records = {
      article("学校A", "www.a.edu.cn", "标题一二三四", "1"),
      article("学校A", "news.a.edu.cn", "标题一二三四", "2"),
  };
  EXPECT_EQ(summarize_by_school(records).size(), 1u);
  const auto sources = summarize_by_source(records);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].source_domain, "news.a.edu.cn");
  EXPECT_EQ(sources[1].source_domain, "www.a.edu.cn");
}

}  // namespace
}  // namespace quorvane
