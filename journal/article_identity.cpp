/*
 * Builds the text keys by which an article and its school are compared across runs. article_key
 * trims what normalize_url returns, while title_key rests on clean_text and to_lower_full.
 * Journal::insert_record stores the results beside the record, so a changed rule here makes new
 * keys differ from those already stored.
 */
#include "journal/article_identity.h"

#include "engine/core/ascii_case.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string article_key(std::string_view url) {
  std::string text = normalize_url(url);
  if (text.empty()) return text;
  std::string_view rest = text;
  const bool secure = starts_with_ascii_nocase(rest, "https://");
  rest.remove_prefix(secure ? 8 : 7);  // normalize_url always leaves http:// or https://
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    rest = rest.substr(0, hash);
  }
  // A query may follow the host directly, so '?' ends the host as well. Path and query keep their
  // case.
  const std::size_t path_at = rest.find_first_of("/?");
  std::string host = ascii_lower(rest.substr(0, path_at));
  std::string_view tail = path_at == std::string_view::npos ? "" : rest.substr(path_at);
  if (ends_with(host, secure ? ":443" : ":80")) host.resize(host.size() - (secure ? 4 : 3));
  std::string key = host;
  key += tail;
  // Only a slash from the tail goes, and just one: "host/x/" becomes "host/x", and "host/" becomes
  // "host".
  if (key.size() > host.size() && key.back() == '/') key.pop_back();
  return key;
}

std::string title_key(std::string_view title) {
  const std::string lowered = to_lower_full(clean_text(title));
  std::string key;
  key.reserve(lowered.size());
  for (char c : lowered) {
    if (c != ' ') key += c;  // clean_text made every whitespace run one space
  }
  return key;
}

std::string school_key(const ArticleRecord& record) {
  std::string name = trim_space(record.school_name);
  return name.empty() ? record.source_domain : name;
}

}  // namespace quorvane
