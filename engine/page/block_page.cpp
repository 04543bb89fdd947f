#include "engine/page/block_page.h"

#include <array>
#include <string>

#include "engine/core/unicode_text.h"
#include "engine/page/page_tree.h"

namespace quorvane {

namespace {

// Words of the notices that web firewalls show in place of the page.
constexpr std::array<std::string_view, 4> INTERCEPTION_WORDS = {"拦截", "防火墙", "安全验证",
                                                                "访问验证"};
// A notice is a few lines; a page with more to read than this is content that mentions the words.
constexpr size_t NOTICE_VISIBLE_LIMIT = 300;
// Larger bodies are real pages, whatever they say.
constexpr size_t BLOCK_BODY_LIMIT = 64 * 1024;

struct PageSummary {
  std::string
      visible;  // what a reader sees in the body, cut after NOTICE_VISIBLE_LIMIT code points
  std::string title;
  bool has_script = false;
  bool has_links = false;
  bool sets_cookie = false;
};

PageSummary summary_of(std::string_view body) {
  const PageTree tree{std::string(body)};
  PageSummary summary;
  const PageNode body_element = tree.select_first("body");
  if (body_element) summary.visible = tree.text_of(body_element, "", NOTICE_VISIBLE_LIMIT + 1);
  if (const PageNode title = tree.title_element()) summary.title = title.text("");
  for (const PageNode& script : tree.select("script")) {
    summary.has_script = true;
    if (script.inner_data().find("document.cookie") != std::string::npos) {
      summary.sets_cookie = true;
    }
  }
  summary.has_links = !tree.links().empty();
  return summary;
}

bool says_intercepted(const PageSummary& summary) {
  if (cp_length(summary.visible) > NOTICE_VISIBLE_LIMIT) return false;
  for (std::string_view word : INTERCEPTION_WORDS) {
    if (summary.visible.find(word) != std::string::npos ||
        summary.title.find(word) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool script_only(const PageSummary& summary) {
  return summary.has_script && summary.visible.empty() && !summary.has_links;
}

// Whether the raw text could be a block page at all: most pages are not parsed a second time.
bool may_be_block_page(std::string_view body) {
  if (body.size() > BLOCK_BODY_LIMIT) return false;
  if (body.find("document.cookie") != std::string_view::npos) return true;
  for (std::string_view word : INTERCEPTION_WORDS) {
    if (body.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool is_block_answer(long status, std::string_view body) {
  if (status != 403 && status != 412 && status != 521 && status != 503) return false;
  if (body.size() > BLOCK_BODY_LIMIT) return false;
  const PageSummary summary = summary_of(body);
  return script_only(summary) || says_intercepted(summary);
}

bool is_block_page(std::string_view body) {
  if (!may_be_block_page(body)) return false;
  const PageSummary summary = summary_of(body);
  // A script that only sends the visitor on is a forward, which the crawl follows; a challenge
  // sets the cookie it checks on the next visit.
  if (script_only(summary) && summary.sets_cookie) return true;
  return says_intercepted(summary) && !summary.has_links;
}

}  // namespace quorvane
