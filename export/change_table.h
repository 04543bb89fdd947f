// The "较上次变化" table: its headers and the cells of each row, shared by the workbook's sheet and
// the CSV build's separate file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/article_change.h"

namespace quorvane {

inline constexpr std::string_view CHANGE_SHEET_NAME = "较上次变化";

inline const std::vector<std::string> CHANGE_HEADERS = {
    "学校名称", "变化",       "文章标题",   "发布时间",   "文章链接", "上次采集时间",
    "间隔天数", "上次浏览数", "本次浏览数", "浏览数增长", "日均增长"};

inline constexpr std::string_view CHANGE_NEW = "新增";
inline constexpr std::string_view CHANGE_SEEN = "已有";
inline constexpr std::string_view CHANGE_FIRST = "首次采集，无上次记录可比较";
inline constexpr std::string_view CHANGE_NONE = "此前没有采集过本次的任何学校，暂无上次记录可比较";

// A cell: a number (counts, days, growth per day; rounded to two decimals) or a text; neither for
// an empty cell.
struct ChangeCell {
  std::string text;
  std::optional<double> number;
};

// One cell per header.
std::vector<ChangeCell> change_cells(const ArticleChange& change);

// A number as the CSV file shows it: whole numbers without decimals, others with two.
std::string change_number_text(double value);

}  // namespace quorvane
