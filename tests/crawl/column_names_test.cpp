#include "engine/crawl/column_names.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct NameCase {
  const char* name;
  ColumnPromise promise;
};

TEST(ColumnNames, WhatAColumnsNamePromises) {
  const NameCase cases[] = {
      {"校园动态", ColumnPromise::articles},
      {"通知公告", ColumnPromise::articles},
      {"招生专栏", ColumnPromise::articles},
      {"专题活动", ColumnPromise::articles},
      // Speeches are given and posted week by week.
      {"国旗下讲话", ColumnPromise::articles},
      {"领导讲话", ColumnPromise::articles},
      {"News", ColumnPromise::articles},
      // What bureaus and schools also call their dated columns.
      {"基层传真", ColumnPromise::articles},
      {"校园时讯", ColumnPromise::articles},
      {"喜报频传", ColumnPromise::articles},
      {"招标采购", ColumnPromise::articles},
      // About, contacts and platforms never list articles, whatever else their name holds.
      {"学校简介", ColumnPromise::none},
      {"现任领导", ColumnPromise::none},
      {"新闻中心简介", ColumnPromise::none},
      {"校长信箱", ColumnPromise::none},
      {"OA系统", ColumnPromise::none},
      {"SSL VPN", ColumnPromise::none},
      {"新闻中心联系电话", ColumnPromise::none},
      {"信息工程学院", ColumnPromise::unit},
      {"团委", ColumnPromise::unit},
      // Only their pages can tell.
      {"教育资源", ColumnPromise::unknown},
      {"Koala", ColumnPromise::unknown},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(read_column_name(c.name).promise, c.promise) << c.name;
  }
  EXPECT_GT(read_column_name("新闻中心").weight, read_column_name("招生专栏").weight);
}

}  // namespace
}  // namespace quorvane
