// Every logged notice's exact text: the log lines a user reads, and what older tools may parse.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/run/log_format.h"

namespace quorvane {
namespace {

struct LogCase {
  const char* name;
  RunNotice notice;
  // nullopt means that the notice gets no log line, which the comparison keeps apart from an empty
  // line.
  std::optional<std::string> message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the object's bytes.
void PrintTo(const LogCase& log_case, std::ostream* out) {
  *out << log_case.name;
}

class LogFormatTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogFormatTest, NoticeGivesItsMessage) {
  EXPECT_EQ(log_message(GetParam().notice), GetParam().message);
}

const SourceDefinition SOURCE{"官网", "学校A", "https://www.a.edu.cn/", {"www.a.edu.cn"}};
// Fetched addresses are shown percent-decoded; a skipped one exactly as written.
const std::string ENCODED = "https://www.a.edu.cn/%E6%96%B0%E9%97%BB/";
// Written out rather than computed, so the expected text does not depend on the decoder under
// test. Each Chinese character stands for three escaped bytes: %E6%96%B0 is 新 and %E9%97%BB is 闻.
const std::string DECODED = "https://www.a.edu.cn/新闻/";
// No expected message contains these numbers: a source's key travels with the notice but is not
// shown in its line.
const SourceKey KEY{2, 1};

// Some notices appear twice because their content matters. SourceResumed counts its records (two
// give "2 条"), and with an empty source it says that no entrance was found instead of naming one.
// RunFinished gives no line whether or not the run was stopped.
INSTANTIATE_TEST_SUITE_P(
    Notices, LogFormatTest,
    ::testing::Values(
        LogCase{"RunStarted", RunStarted{3, {}}, "开始采集，共 3 条输入。"},
        LogCase{"EntryStarted", EntryStarted{2, 3, "学校A"}, "===== [2/3] 学校A ====="},
        LogCase{"SearchStarted", SearchStarted{"学校C 官网"}, "搜索候选：学校C 官网"},
        LogCase{"SearchFailed", SearchFailed{"学校C 官网", "超时"}, "搜索失败：学校C 官网 | 超时"},
        LogCase{"NoSourceFound", NoSourceFound{"学校C"}, "未找到可用入口：学校C"},
        LogCase{"SourceLocked", SourceLocked{SOURCE, KEY},
                "锁定入口：官网 | 学校A | https://www.a.edu.cn/"},
        LogCase{"PageSkipped", PageSkipped{ENCODED, KEY}, "跳过外站页面：" + ENCODED},
        LogCase{"PageScanned", PageScanned{ENCODED, KEY}, "扫描页面：" + DECODED},
        LogCase{"PageFailed", PageFailed{ENCODED, "HTTP 404", KEY},
                "页面获取失败：" + DECODED + " | HTTP 404"},
        LogCase{"ArticleFailed", ArticleFailed{ENCODED, "超时", KEY},
                "文章获取失败：" + DECODED + " | 超时"},
        LogCase{"ScriptCountFailed",
                ScriptCountFailed{ENCODED, "https://www.a.edu.cn/_visitcountdisplay?articleId=1",
                                  "接口回复 HTTP 状态码 404", KEY},
                "脚本浏览量读取失败：" + DECODED +
                    " | https://www.a.edu.cn/_visitcountdisplay?articleId=1 | 接口回复 HTTP 状态码 "
                    "404"},
        LogCase{"SourceFinished", SourceFinished{"官网", 12, KEY}, "完成入口：官网 | 命中 12 条"},
        LogCase{"ArticleRead", ArticleRead{ENCODED, KEY}, std::nullopt},
        LogCase{"RowMade", RowMade{}, std::nullopt},
        LogCase{"RunFinished", RunFinished{"a.xlsx", false}, std::nullopt},
        LogCase{"RunFailed", RunFailed{"x"}, std::nullopt},
        LogCase{"EntrySettled", EntrySettled{2, {SOURCE}}, std::nullopt},
        LogCase{"SourceResumed", SourceResumed{SOURCE, KEY, {ArticleRecord{}, ArticleRecord{}}},
                "沿用上次结果：官网 | 学校A | https://www.a.edu.cn/ | 2 条"},
        LogCase{"EntryPlaceholderResumed", SourceResumed{{}, {3, 0}, {ArticleRecord{}}},
                "沿用上次结果：未找到可用入口 | 1 条"},
        LogCase{"RunStopped", RunStopped{7}, "采集已停止，已得 7 条记录，照常写出文件。"},
        LogCase{"StoppedRunFinished", RunFinished{"a.xlsx", true}, std::nullopt}),
    [](const ::testing::TestParamInfo<LogCase>& param_info) {
      // The name becomes part of the test's name, so it must be unique and free of spaces and
      // punctuation; hence StoppedRunFinished beside RunFinished.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace quorvane
