/*
 * Turns one run notice into the text of one log line, written in Chinese. log_message visits the
 * variant with LogText, and the overload for the notice type it holds either builds the text or
 * returns nullopt, which means that nothing is logged. LogText has no fields, so a line depends on
 * its notice alone and calls may come in any order. A new notice type needs its own overload here,
 * because std::visit compiles only when each alternative can be handled.
 */
#include "engine/run/log_format.h"

#include "engine/core/text_helpers.h"

namespace quorvane {

namespace {

// Fields of a line are separated by " | "; addresses of fetched pages are shown decoded.
struct LogText {
  std::optional<std::string> operator()(const RunStarted& n) const {
    return "开始采集，共 " + std::to_string(n.entry_count) + " 条输入。";
  }
  std::optional<std::string> operator()(const EntryStarted& n) const {
    // The index counts from 1, so entry 2 of 5 named X gives "===== [2/5] X =====".
    return "===== [" + std::to_string(n.index) + "/" + std::to_string(n.count) + "] " +
           n.display_name + " =====";
  }
  std::optional<std::string> operator()(const SearchStarted& n) const {
    return "搜索候选：" + n.query;
  }
  std::optional<std::string> operator()(const SearchFailed& n) const {
    return "搜索失败：" + n.query + " | " + n.error;
  }
  std::optional<std::string> operator()(const NoSourceFound& n) const {
    return "未找到可用入口：" + n.display_name;
  }
  std::optional<std::string> operator()(const SourceLocked& n) const {
    return "锁定入口：" + n.source.type + " | " + n.source.name + " | " + n.source.url;
  }
  // The skipped address stays as written: it was never requested.
  std::optional<std::string> operator()(const PageSkipped& n) const {
    return "跳过外站页面：" + n.url;
  }
  std::optional<std::string> operator()(const PageScanned& n) const {
    return "扫描页面：" + safe_unquote(n.url);
  }
  std::optional<std::string> operator()(const PageFailed& n) const {
    return "页面获取失败：" + safe_unquote(n.url) + " | " + n.error;
  }
  std::optional<std::string> operator()(const ArticleFailed& n) const {
    return "文章获取失败：" + safe_unquote(n.url) + " | " + n.error;
  }
  std::optional<std::string> operator()(const ScriptCountFailed& n) const {
    return "脚本浏览量读取失败：" + safe_unquote(n.url) + " | " + n.call_url + " | " + n.problem;
  }
  std::optional<std::string> operator()(const PageForwarded& n) const {
    const std::string page = n.entry_page ? "入口页" : "栏目页";
    if (n.followed) {
      return page + "跳转：" + safe_unquote(n.from) + " -> " + safe_unquote(n.to) + " | " + n.how;
    }
    // A target that was not followed stays as written, like a skipped page; in the branch above
    // both addresses are decoded.
    return page + "跳转到其他网站，未跟随：" + safe_unquote(n.from) + " -> " + n.to + " | " + n.how;
  }
  std::optional<std::string> operator()(const SchemeDowngraded& n) const {
    return "该网址不支持 HTTPS，改用 HTTP：" + safe_unquote(n.url);
  }
  std::optional<std::string> operator()(const RetryAfterWait& n) const {
    // The seconds are the pause PoliteFetcher keeps after applying its limit: with a limit of 60,
    // a server asking for 300 is logged as 60.
    return "服务器要求稍后再试（HTTP " + std::to_string(n.status) + "），等待 " +
           std::to_string(n.seconds) + " 秒后重试：" + safe_unquote(n.url);
  }
  std::optional<std::string> operator()(const HostBlocked& n) const {
    // The status can be 200, since a block page recognised by its text is reported with that
    // number.
    return "站点拦截了自动访问（HTTP " + std::to_string(n.status) + "），本次采集不再访问：" +
           n.host;
  }
  std::optional<std::string> operator()(const RobotsKeptOut& n) const {
    return "网站 robots.txt 不允许访问，不获取：" + n.host + " | " + n.rule + " | " +
           safe_unquote(n.url);
  }
  std::optional<std::string> operator()(const CrawlDelayKept& n) const {
    std::string line = "遵守网站 robots.txt 的访问间隔：" + n.host + " | 每次请求间隔 " +
                       std::to_string(n.kept_seconds) + " 秒";
    // The site's own figure is added only when the limit cut it: asked 30 and kept 10 adds it,
    // while asked 2.5 is rounded up, kept as 3, and does not.
    if (n.asked_seconds > static_cast<double>(n.kept_seconds)) {
      line += "（网站要求 " + std::to_string(static_cast<long long>(n.asked_seconds)) +
              " 秒，最多等 " + std::to_string(n.kept_seconds) + " 秒）";
    }
    return line;
  }
  std::optional<std::string> operator()(const SourceFinished& n) const {
    std::string line =
        "完成入口：" + n.source_type + " | 命中 " + std::to_string(n.record_count) + " 条";
    if (n.figures) {
      const CrawlFigures& f = *n.figures;
      line += " | 读栏目页 " + std::to_string(f.list_pages) + " 页 | 打开文章 " +
              std::to_string(f.articles_opened) + " 篇 | 早于截止日期未打开 " +
              std::to_string(f.skipped_old) + " 条 | 非文章页 " + std::to_string(f.site_pages) +
              " 页";
    }
    return line;
  }
  // A source an earlier run finished: its records are taken over, not fetched again.
  std::optional<std::string> operator()(const SourceResumed& n) const {
    // Source number 0 marks the placeholder of an entry without a source; the run sends an empty
    // definition with it, so there is no type, name or address to show.
    if (n.key.source == 0) {
      return "沿用上次结果：未找到可用入口 | " + std::to_string(n.records.size()) + " 条";
    }
    return "沿用上次结果：" + n.source.type + " | " + n.source.name + " | " + n.source.url + " | " +
           std::to_string(n.records.size()) + " 条";
  }
  std::optional<std::string> operator()(const RunStopped& n) const {
    return "采集已停止，已得 " + std::to_string(n.record_count) + " 条记录，照常写出文件。";
  }
  // The overloads from here on log nothing but must stay, since the visit needs one for each
  // notice type; other observers still use some of these, as ProgressTap does with EntriesSkipped.
  std::optional<std::string> operator()(const EntrySettled&) const { return std::nullopt; }
  std::optional<std::string> operator()(const EntriesSkipped&) const { return std::nullopt; }
  std::optional<std::string> operator()(const NotAnArticle&) const { return std::nullopt; }
  std::optional<std::string> operator()(const ArticleRead&) const { return std::nullopt; }
  std::optional<std::string> operator()(const SourceProgress&) const { return std::nullopt; }
  std::optional<std::string> operator()(const RowMade&) const { return std::nullopt; }
  std::optional<std::string> operator()(const RunFinished&) const { return std::nullopt; }
  std::optional<std::string> operator()(const RunFailed&) const { return std::nullopt; }
};

}  // namespace

std::optional<std::string> log_message(const RunNotice& notice) {
  return std::visit(LogText{}, notice);
}

}  // namespace quorvane
