/*
 * Sorts links and hosts by plain text rules, without fetching anything. Link text is matched
 * against fixed word lists by substring, and an article link is also judged by the shape of its
 * address. Hosts get two separate judgements, a yes or no and a numeric score, and both consult
 * the same exclusion list. Nothing is kept between calls except one compiled pattern, so the
 * functions can be called in any order.
 */
#include "engine/page/link_rules.h"

#include <algorithm>
#include <string>

#include <unicode/uchar.h>

#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

// The declared size must equal the number of words, here and in the other lists contains_any
// reads: a spare slot would be an empty string_view, which is found in any text, so names_section
// would answer true for every link.
const std::array<std::string_view, 17> SECTION_KEYWORDS = {
    "新闻", "新闻网",   "校园新闻", "通知", "公告", "动态",     "招生", "招生网", "招生就业",
    "媒体", "信息公开", "学院新闻", "要闻", "校园", "通知公告", "招办", "招生办"};

// Portals that are never a school's site. Whole-host matches only, so services reached both
// bare and with "www." are listed in both forms.
const std::array<std::string_view, 17> EXCLUDE_DOMAINS = {
    // general web search
    "bing.com", "sogou.com", "www.sogou.com", "m.baidu.com", "www.baidu.com",
    // the encyclopedia, forum, document library and Q&A of the last search service
    "baike.baidu.com", "tieba.baidu.com", "wenku.baidu.com", "zhidao.baidu.com",
    // Q&A community, short video, video sharing
    "zhihu.com", "www.zhihu.com", "douyin.com", "www.douyin.com", "bilibili.com",
    "www.bilibili.com",
    // public-account articles, and the search over them
    "mp.weixin.qq.com", "weixin.sogou.com"};

namespace {

constexpr std::array<std::string_view, 8> ARTICLE_LINK_WORDS = {"通知", "公告", "新闻", "招生",
                                                                "简章", "快讯", "动态", "专栏"};
constexpr std::array<std::string_view, 3> NON_ARTICLE_ADDRESS_WORDS = {"login", "search",
                                                                       "mailto:"};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

template <size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return contains(text, word); });
}

bool ends_with_digits_page(const std::u32string& address) {
  // "\d{6,}\.html?$": six or more decimal digits right before ".htm" or ".html" at the end.
  size_t end = address.size();
  if (address.ends_with(U".html")) {
    end -= 5;
  } else if (address.ends_with(U".htm")) {
    end -= 4;
  } else {
    return false;
  }
  size_t digits = 0;
  while (digits < end && digit_value(address[end - 1 - digits]) >= 0) ++digits;
  // For "/info/123456.htm" the length is 16, end becomes 12 and six digits are counted back to the
  // slash, so it passes; "/info/12345.htm" stops at five and fails.
  return digits >= 6;
}

// Letters (any script) and decimal digits of the lower-cased name; the rest goes.
std::string name_key(std::string_view school_name) {
  std::u32string kept;
  for (char32_t c : to_u32(to_lower_full(school_name))) {
    int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
        type == U_MODIFIER_LETTER || type == U_OTHER_LETTER || type == U_DECIMAL_DIGIT_NUMBER) {
      kept.push_back(c);
    }
  }
  return to_utf8(kept);
}

// Only ASCII letters and digits of the lower-cased text.
std::string ascii_alnum_lower(std::string_view text) {
  std::string kept;
  for (char c : to_lower_full(text)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kept.push_back(c);
  }
  return kept;
}

}  // namespace

// The comparison is exact and case-sensitive, so a listed host written in capitals or with a port
// is not recognised.
bool is_excluded_domain(std::string_view host) {
  return std::find(EXCLUDE_DOMAINS.begin(), EXCLUDE_DOMAINS.end(), host) != EXCLUDE_DOMAINS.end();
}

bool names_section(std::string_view link_text) {
  return contains_any(link_text, SECTION_KEYWORDS);
}

bool is_probably_article_link(std::string_view href, std::string_view text) {
  static const Regex dated_path(R"(/\d{4}/\d{2}/\d{2}/)");
  const std::string address = to_lower_full(href);
  const std::string cleaned = clean_text(text);
  if (address.empty() || address.starts_with("javascript:") || address.starts_with("#")) {
    return false;
  }
  // Checked before the positive signs below, so a login link stays out even when its text contains
  // "通知".
  if (contains_any(address, NON_ARTICLE_ADDRESS_WORDS)) return false;
  if (cp_length(cleaned) < 4) return false;
  if (!extract_date(cleaned).empty()) return true;
  if (contains_any(cleaned, ARTICLE_LINK_WORDS)) return true;
  if (dated_path.search(address)) return true;
  if (ends_with_digits_page(to_u32(address))) return true;
  // Only the very end of the address counts: "/a.html?id=1" fails here and needs one of the signs
  // above.
  return address.ends_with(".shtml") || address.ends_with(".html") || address.ends_with(".htm");
}

bool is_likely_school_domain(std::string_view domain, std::string_view school_name) {
  if (domain.empty() || is_excluded_domain(domain)) return false;
  if (domain.ends_with(".edu.cn")) return true;
  if (school_name.empty()) return false;
  const std::string key = name_key(school_name);
  // An empty key must stop here, because an empty prefix would be found in every host.
  if (key.empty()) return false;
  std::string host = to_lower_full(domain);
  // name_key drops hyphens, so the host must lose them too: "Hope Valley" becomes "hopevalley",
  // and its prefix "hope" is then found in "ho-pe.cn".
  std::erase(host, '-');
  return contains(host, cp_prefix(key, 4));
}

int score_domain(std::string_view domain, std::string_view school_name) {
  int score = 0;
  if (domain.ends_with(".edu.cn")) score += 50;
  if (domain.starts_with("zs.") || contains(domain, ".zs.")) score += 18;
  if (domain.starts_with("news.") || contains(domain, ".news.")) score += 12;
  if (domain.starts_with("www.")) score += 6;
  if (!school_name.empty()) {
    const std::string hint = ascii_alnum_lower(school_name);
    // A name without ASCII letters or digits leaves an empty hint, which would match every domain,
    // so it earns nothing. With "Hope School", "news.hope.edu.cn" scores 50 + 12 + 8 = 70.
    if (!hint.empty() && contains(ascii_alnum_lower(domain), hint.substr(0, 4))) score += 8;
  }
  // The bonuses add up to 94 at most, so this penalty leaves the score negative whatever else
  // matched.
  if (is_excluded_domain(domain) || domain.ends_with(".gov.cn")) score -= 100;
  return score;
}

}  // namespace quorvane
