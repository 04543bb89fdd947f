#include "engine/crawl/column_names.h"

#include <array>
#include <string>

#include "engine/core/ascii_case.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

struct Word {
  std::string_view text;
  int weight;
};

// Names of columns that publish dated articles, by how surely.
// Words as broad as 信息, 校园 or 工作 name departments and portals as often as columns.
constexpr std::array<Word, 34> ARTICLE_WORDS = {{
    {"新闻", 3},   {"要闻", 3},     {"动态", 3}, {"资讯", 3}, {"通知", 3}, {"公告", 3},
    {"快讯", 3},   {"简讯", 3},     {"头条", 3}, {"通告", 3}, {"公示", 3}, {"news", 3},
    {"notice", 3}, {"招生", 2},     {"招聘", 2}, {"招考", 2}, {"报道", 2}, {"聚焦", 2},
    {"媒体", 2},   {"播报", 2},     {"简报", 2}, {"纪实", 2}, {"活动", 2}, {"信息公开", 2},
    {"党建", 2},   {"工作动态", 3}, {"讲话", 2}, {"时讯", 3}, {"速递", 3}, {"传真", 2},
    {"喜报", 2},   {"通报", 2},     {"招标", 2}, {"采购", 2},
}};

// Names of pages that never list articles: about pages, contacts, and the school's platforms
// and systems (logins behind a link).
constexpr std::array<std::string_view, 54> SITE_PAGE_WORDS = {
    "简介", "概况",     "介绍",    "领导",  "信箱",     "意见箱", "地图", "位置", "联系",
    "登录", "登陆",     "注册",    "搜索",  "留言",     "校训",   "校徽", "校歌", "标识",
    "沿革", "理念",     "章程",    "导航",  "首页",     "主页",   "邮箱", "下载", "友情链接",
    "设为", "收藏",     "english", "login", "网站地图", "无障碍", "繁体", "简体", "版权",
    "隐私", "投诉",     "订阅",    "oa",    "vpn",      "平台",   "系统", "办公", "数字校园",
    "网考", "在线咨询", "致辞",    "历史",  "校历",     "电话",   "职责", "分工", "架构"};

// Endings of the names of departments, colleges, offices and branch schools.
constexpr std::array<std::string_view, 17> UNIT_ENDINGS = {
    "学院", "中心", "处",   "科",   "部",   "系",   "室",   "所",  "馆",
    "校区", "分校", "电大", "开大", "机构", "学校", "工会", "团委"};

}  // namespace

namespace {

// Whether `word` stands in `spaced` (the name in lower case, its spaces kept) as a whole word:
// "SSL VPN", "OA系统" hold "vpn" and "oa"; "goal" and "Koala" do not.
bool holds_latin_word(std::string_view spaced, std::string_view word) {
  const auto is_latin = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t at = spaced.find(word); at != std::string_view::npos;
       at = spaced.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !is_latin(spaced[at - 1])) &&
        (end == spaced.size() || !is_latin(spaced[end]))) {
      return true;
    }
  }
  return false;
}

}  // namespace

ColumnName read_column_name(std::string_view name) {
  const std::string text = ascii_lower(without_space(name));
  if (text.empty()) return {};
  const std::string spaced = ascii_lower(name);
  ColumnName best;
  bool ends_with_article_word = false;
  for (const Word& word : ARTICLE_WORDS) {
    if (text.find(word.text) != std::string::npos && word.weight > best.weight) {
      best = {ColumnPromise::articles, word.weight};
    }
    ends_with_article_word = ends_with_article_word || text.ends_with(word.text);
  }
  // A name says what it is by its last word: 领导讲话 is a column of speeches, 现任领导 a page
  // about the leaders, 新闻中心联系电话 a contact page.
  for (std::string_view word : SITE_PAGE_WORDS) {
    // Short Latin words name a page only as a word of their own ("OA", "SSL VPN").
    const bool whole_only = word.size() <= 3 && static_cast<unsigned char>(word[0]) < 0x80;
    if (whole_only ? holds_latin_word(spaced, word) : text.find(word) != std::string::npos) {
      if (ends_with_article_word && !text.ends_with(word)) break;
      return {ColumnPromise::none, 0};
    }
  }
  if (best.promise == ColumnPromise::articles) return best;
  for (std::string_view ending : UNIT_ENDINGS) {
    if (text.ends_with(ending)) return {ColumnPromise::unit, 1};
  }
  return best;
}

}  // namespace quorvane
