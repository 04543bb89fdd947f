/*
 * Cleans page text, finds dates in it, and normalises, compares and decodes web addresses. Text is
 * walked by code point through the shared UTF-8 reader, so ill-formed bytes become U+FFFD or cause
 * a refusal instead of an error. Dates go from a regex match through date_from_match, which checks
 * them against the calendar. Addresses are split by hand: normalize_url supplies the scheme that
 * get_domain needs before it can find a host.
 */
#include "engine/core/text_helpers.h"

#include <array>
#include <cstdio>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "engine/core/ascii_case.h"
#include "engine/core/icu_regex.h"
#include "engine/platform/local_time.h"
#include "engine/core/unicode_text.h"

namespace quorvane {

std::string clean_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Whitespace is only remembered here and written before the next visible character. Leading runs
  // are dropped because out is still empty, trailing ones because nothing follows: " a  b " gives
  // "a b".
  bool pending_space = false;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = next_code_point(text, i);
    if (is_space(c)) {  // U+00A0 is in the set, so it becomes a space too
      pending_space = true;
      continue;
    }
    if (pending_space && !out.empty()) out += ' ';
    pending_space = false;
    if (c == 0xFFFD) {
      out += "\xEF\xBF\xBD";  // an ill-formed byte run reads as one replacement character
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

namespace {

// The patterns are compiled once, on first use, and the returned reference stays valid afterwards.
// Pattern 0 wants separators, pattern 1 eight digits in a row.
const Regex& date_pattern(int which) {
  static const Regex first("(20\\d{2}[-/.年]\\d{1,2}[-/.月]\\d{1,2}日?)");
  static const Regex second("(20\\d{2}\\d{2}\\d{2})");
  return which == 0 ? first : second;
}

bool is_leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12, since it indexes the table; date_from_match tests the month before calling.
int days_in_month(int y, int m) {
  static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : lengths[m - 1];
}

// Reads a run of Nd digits by their decimal values; -1 when a character is not a digit or the
// run is empty or too long to be a date part.
int read_number(std::u32string_view digits) {
  if (digits.empty() || digits.size() > 4) return -1;
  int value = 0;
  for (char32_t c : digits) {
    // The patterns' \d also matches digits of other scripts, such as full-width ones, so values
    // come from digit_value and not from c - '0'.
    const int d = digit_value(c);
    if (d < 0) return -1;
    value = value * 10 + d;
  }
  return value;
}

// The matched text of a date pattern as a date, or "".
std::string date_from_match(std::string_view matched) {
  // Every separator becomes "-" and a closing 日 is dropped, so both patterns share one parser:
  // 2024年3月5日 turns into 2024-3-5.
  std::u32string t;
  for (char32_t c : to_u32(matched)) {
    if (c == U'日') continue;
    t += (c == U'年' || c == U'月' || c == U'/' || c == U'.') ? U'-' : c;
  }
  if (t.size() == 8 && t.find(U'-') == std::u32string::npos) {
    // The later position goes first so that the earlier index still holds: 20240305 becomes
    // 202403-05, then 2024-03-05.
    t.insert(6, 1, U'-');
    t.insert(4, 1, U'-');
  }
  std::array<int, 3> parts{};
  size_t part = 0, begin = 0;
  // Running k up to t.size() inclusive treats the end of the text as a separator, which closes the
  // last part.
  for (size_t k = 0; k <= t.size(); ++k) {
    if (k == t.size() || t[k] == U'-') {
      if (part >= parts.size()) return {};
      parts[part++] = read_number(std::u32string_view(t).substr(begin, k - begin));
      begin = k + 1;
    }
  }
  if (part != 3) return {};
  const auto [y, m, d] = parts;
  // A part read_number could not read is -1 and fails here too. The month tests stand before
  // days_in_month because || stops at the first true one.
  if (y < 0 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return {};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

}  // namespace

std::string extract_date(std::string_view text) {
  if (text.find("20") == std::string_view::npos) return {};  // both patterns need it
  // The separated form wins even when an eight-digit date comes earlier in the text. Only the
  // first match of each pattern is tried: if it is no real date, as 2024-13-01, the search moves
  // on to the next pattern.
  for (int which = 0; which < 2; ++which) {
    const auto match = date_pattern(which).find_first(text);
    if (!match) continue;
    std::string date = date_from_match(match->whole);
    if (!date.empty()) return date;
  }
  return {};
}

namespace {

bool is_scheme_char(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Characters the authority may not hold: whitespace, controls, and characters whose
// compatibility form holds a delimiter (a full-width colon would otherwise hide a port or path).
bool rejects_authority(std::string_view authority) {
  size_t open = 0, close = 0;
  for (size_t i = 0; i < authority.size();) {
    const char32_t c = next_code_point(authority, i);
    if (c == U'[') ++open;
    if (c == U']') ++close;
    if (is_space(c) || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xFFFD) {
      return true;
    }
    if (c >= 0x80) {
      UErrorCode status = U_ZERO_ERROR;
      const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
      if (U_FAILURE(status)) return true;
      // NFKC turns U+FF1A, the full-width colon, into ":", which the loop below then finds.
      icu::UnicodeString folded =
          nfkc->normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
      if (U_FAILURE(status)) return true;
      for (char16_t d : {u'/', u'?', u'#', u'@', u':', u'[', u']'}) {
        if (folded.indexOf(d) >= 0) return true;
      }
    }
  }
  // Brackets are allowed only as one "[" with one "]", the form an IPv6 host takes.
  return (open > 0) != (close > 0) || open > 1 || close > 1;
}

}  // namespace

std::string normalize_url(std::string_view text) {
  std::string trimmed = trim_space(text);
  if (trimmed.empty()) return {};
  if (starts_with_ascii_nocase(trimmed, "http://") ||
      starts_with_ascii_nocase(trimmed, "https://")) {
    return trimmed;
  }
  return "https://" + trimmed;
}

std::string get_domain(std::string_view url) {
  std::string_view rest = url;
  const size_t colon = url.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    // Text before the first colon counts as a scheme only if all its characters may stand in one.
    // "example.com:80/x" passes that test, leaves "80/x", and gives "" for want of "//".
    bool scheme = true;
    for (size_t i = 0; i < colon && scheme; ++i) scheme = is_scheme_char(url[i], i == 0);
    if (scheme) rest = url.substr(colon + 1);
  }
  // An address without a scheme is still read when it starts with "//"; a bare "example.com" has
  // no authority and gives "".
  if (rest.substr(0, 2) != "//") return {};
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (rejects_authority(authority)) return {};
  const std::string lowered = to_lower_full(authority);
  return lowered.substr(0, lowered.find(':'));
}

namespace {

std::string_view strip_dots(std::string_view s) {
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

}  // namespace

bool is_subdomain_or_same(std::string_view child, std::string_view parent) {
  // The lowered strings need names of their own: c and p are views into them.
  const std::string c_lower = to_lower_full(child);
  const std::string p_lower = to_lower_full(parent);
  const std::string_view c = strip_dots(c_lower);
  const std::string_view p = strip_dots(p_lower);
  if (c == p) return true;
  // The dot test keeps matches on label boundaries: "news.a.edu" lies under "a.edu", "bada.edu"
  // does not. An empty parent matches only an empty child, as no stripped name ends in a dot.
  return c.size() > p.size() && c.ends_with(p) && c[c.size() - p.size() - 1] == '.';
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string safe_unquote(std::string_view url) {
  if (url.find('%') == std::string_view::npos) return std::string(url);
  std::string bytes;
  bytes.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && hex_value(url[i + 1]) >= 0 &&
        hex_value(url[i + 2]) >= 0) {
      // Skipping the two hex digits means output is not scanned again: "%2541" gives "%41", not
      // "A". Incomplete or non-hex escapes are copied as they stand.
      bytes += static_cast<char>(hex_value(url[i + 1]) * 16 + hex_value(url[i + 2]));
      i += 2;
    } else {
      bytes += url[i];
    }
  }
  // Re-read as UTF-8: each maximal ill-formed subpart becomes one U+FFFD.
  return to_utf8(to_u32(bytes));
}

std::string format_time_of_day(const std::tm& local_time) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  return buf;
}

std::string now_str() {
  return format_time_of_day(local_tm(std::time(nullptr)));
}

}  // namespace quorvane
