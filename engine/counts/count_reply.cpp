/*
 * Turns a reply into digit strings or a message saying why there are none. The status is checked
 * first, then the trimmed text is read by the reply form of the call. Counts are matched to the
 * call's slots by position, so a comma reply with a different number of values is rejected whole.
 */
#include "engine/counts/count_reply.h"

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

// How much of an odd reply a log line shows.
constexpr std::size_t EXCERPT_CHARS = 40;

// Empty text is not a number, which also rejects the gaps in "5,,8".
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The text is cleaned before it is measured, so a reply that cleans to nothing is reported as
// empty.
std::string not_a_number(const std::string& text) {
  std::string excerpt = clean_text(text);
  if (cp_length(excerpt) > EXCERPT_CHARS) excerpt = cp_prefix(excerpt, EXCERPT_CHARS) + "…";
  return excerpt.empty() ? "回复为空" : "回复不是数字：" + excerpt;
}

ReplyCounts one_count(const std::string& count) {
  return {{count}, ""};
}

ReplyCounts problem(std::string text) {
  return {{}, std::move(text)};
}

// A number, bare or inside one element: "1590", "<span>1590</span>".
const Regex& number_in_one_element() {
  static const Regex pattern(R"(^\s*(?:<[A-Za-z][^<>]*>)?\s*([0-9]+)\s*(?:</[A-Za-z]+\s*>)?\s*$)");
  return pattern;
}

}  // namespace

ReplyCounts counts_in_reply(const CountCall& call, const ScriptReply& reply) {
  if (reply.status >= 300 && reply.status < 400) {
    return problem("接口要求重定向（HTTP 状态码 " + std::to_string(reply.status) + "），不跟随");
  }
  if (reply.status != 200) return problem("接口回复 HTTP 状态码 " + std::to_string(reply.status));
  const std::string text = trim_space(reply.text);

  switch (call.form->reply) {
    case ReplyForm::whole_number:
      return all_digits(text) ? one_count(text) : problem(not_a_number(text));
    case ReplyForm::numbers_by_comma: {
      ReplyCounts out;
      std::size_t start = 0;
      while (start <= text.size()) {
        // min turns npos into the end of the text, so the last number is read like the others and
        // `start` then passes the size and ends the loop. "5," leaves an empty last piece and
        // fails.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        out.counts.push_back(trim_space(text.substr(start, comma - start)));
        if (!all_digits(out.counts.back())) return problem(not_a_number(text));
        start = comma + 1;
      }
      if (out.counts.size() != call.slots.size()) {
        return problem("回复的数字个数（" + std::to_string(out.counts.size()) +
                       "）与请求的文章数（" + std::to_string(call.slots.size()) + "）不符");
      }
      return out;
    }
    case ReplyForm::number_unless_zero: {
      // Tested before the pattern, which would accept "0" and "<span>0</span>" as a count.
      if (text.empty() || text == "0" || text == "<span>0</span>") {
        return problem("回复为空或 0：页面不替换原内容，不显示数字");
      }
      const std::optional<RegexMatch> match = number_in_one_element().find_first(text);
      return match ? one_count(match->groups[0]) : problem(not_a_number(text));
    }
  }
  return problem("未知的回复形式");
}

}  // namespace quorvane
