// What a column's name promises: the columns a school publishes its news, notices and
// admissions in, the pages that never list articles (about, leaders, contacts, mailbox, map,
// login, search, downloads), and the rest, which only their pages can tell.
#pragma once

#include <string_view>

namespace quorvane {

enum class ColumnPromise {
  articles,  // a column of news, notices, admissions
  unit,      // a department, a college, an office: its own pages carry its news
  unknown,
  none,  // about, leaders, contacts, mailbox, map, login, platforms
};

struct ColumnName {
  ColumnPromise promise = ColumnPromise::unknown;
  int weight = 0;  // for articles: 2 (招生, 活动 ...) to 3 (新闻, 通知, 动态 ...)
};

ColumnName read_column_name(std::string_view name);

}  // namespace quorvane
