/*
 * Runs two judgements over shared sample pages: is_block_answer weighs a status code with the
 * body, while is_block_page sees the body alone and is stricter, so the script-only page is a
 * block under 412 but not by itself.
 */
#include "engine/page/block_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

const std::string CHALLENGE_SCRIPT =
    "<html><head><script>var t='a1b2';document.cookie='acw_sc__v2='+t+';path=/';"
    "location.reload();</script></head><body></body></html>";
const std::string SCRIPT_ONLY =
    "<html><head><script src=\"/_guard/auto.js\"></script></head></html>";
const std::string INTERCEPTED =
    "<html><head><title>访问被拦截</title></head><body><h1>您的访问已被网站防火墙拦截</h1>"
    "<p>事件编号 20261217</p></body></html>";
const std::string VERIFYING =
    "<html><body><div>正在进行安全验证，请稍候……</div><script>check()</script></body></html>";
// Like CHALLENGE_SCRIPT it has a script and an empty body, but it sets no cookie and goes to
// another address.
const std::string FORWARD =
    "<html><head><script>window.location.href='/index.htm';</script></head><body></body></html>";
const std::string FORBIDDEN_PLAIN = "<html><body><h1>403 Forbidden</h1><hr>nginx</body></html>";
// Shares the words 防火墙 and 拦截 with INTERCEPTED, so matching those words alone would misjudge this
// article.
const std::string ARTICLE_ON_FIREWALLS =
    "<html><body><h1>学校网络安全周</h1><p>学校升级了防火墙，拦截了大量攻击。</p>"
    "<a href=\"/news/\">返回新闻</a></body></html>";

struct AnswerCase {
  long status;
  const std::string* body;
  bool blocked;
};

TEST(BlockAnswer, TellsFirewallPagesFromPlainFailures) {
  // Neither half decides alone: CHALLENGE_SCRIPT is a block under 403 but not 404, and 503 is one
  // with INTERCEPTED but not with FORBIDDEN_PLAIN.
  const AnswerCase cases[] = {
      {403, &CHALLENGE_SCRIPT, true},  {412, &SCRIPT_ONLY, true},  {521, &CHALLENGE_SCRIPT, true},
      {503, &INTERCEPTED, true},       {403, &VERIFYING, true},    {403, &FORBIDDEN_PLAIN, false},
      {404, &CHALLENGE_SCRIPT, false}, {500, &INTERCEPTED, false}, {503, &FORBIDDEN_PLAIN, false},
  };
  for (const AnswerCase& c : cases) {
    // A failed row does not end the loop, so the message must say which status and body it was.
    EXPECT_EQ(is_block_answer(c.status, *c.body), c.blocked) << c.status << " " << *c.body;
  }
}

TEST(BlockPage, AnOkPageIsABlockOnlyWhenItIsNothingElse) {
  EXPECT_TRUE(is_block_page(CHALLENGE_SCRIPT));
  EXPECT_TRUE(is_block_page(INTERCEPTED));
  EXPECT_TRUE(is_block_page(VERIFYING));
  // A page that forwards with a script is followed by the crawl, not a challenge.
  EXPECT_FALSE(is_block_page(FORWARD));
  EXPECT_FALSE(is_block_page(SCRIPT_ONLY));
  EXPECT_FALSE(is_block_page(ARTICLE_ON_FIREWALLS));
  // A long page that says the words somewhere is content.
  EXPECT_FALSE(is_block_page("<html><body><p>访问验证</p><p>" + std::string(2000, 'x') +
                             "</p></body></html>"));
}

}  // namespace
}  // namespace quorvane
