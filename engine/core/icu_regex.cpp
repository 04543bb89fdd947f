/*
 * Wraps ICU's regular expressions for UTF-8 texts. The constructor rewrites the pattern's
 * whitespace class and compiles it once; each search converts its text to UTF-16, makes its own
 * matcher from the compiled pattern and converts the results back to UTF-8. Searches therefore
 * share only the pattern and keep no position between calls.
 */
#include "engine/core/icu_regex.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/core/unicode_text.h"

namespace quorvane {

namespace {

// ICU's \s lacks U+001C..U+001F; every \s of the tool means its own whitespace set.
std::string expand_space_class(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        // The replacement also happens inside a bracketed set such as [\s,], so REGEX_SPACE_CLASS
        // must be valid both inside and outside one.
        out += REGEX_SPACE_CLASS;
      } else {
        // An escape is copied as a pair, so in \\s the second backslash is not taken for the start
        // of \s: the pair is copied and the s stays a plain letter.
        out += pattern.substr(i, 2);
      }
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string utf8_of(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::string_view pattern, bool case_insensitive) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error;
  const std::string expanded = expand_space_class(pattern);
  impl_->pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expanded),
                                                  case_insensitive ? UREGEX_CASE_INSENSITIVE : 0,
                                                  parse_error, status));
  if (U_FAILURE(status)) {
    throw std::logic_error("bad regular expression '" + std::string(pattern) +
                           "': " + u_errorName(status));
  }
}

// Defaulted here, where Impl is complete, because unique_ptr cannot delete an incomplete type. A
// moved-from Regex has no Impl and may only be assigned to or destroyed.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {

RegexMatch current_match(icu::RegexMatcher& m, UErrorCode& status) {
  RegexMatch out;
  out.whole = utf8_of(m.group(status));
  const int n = m.groupCount();
  out.groups.reserve(n);
  for (int g = 1; g <= n; ++g) {
    // A group that did not take part reports start -1.
    if (m.start(g, status) < 0) {
      // The empty string keeps later groups in place: (a)|(b) on "b" gives "" and "b", so
      // groups[1] is still the second group.
      out.groups.emplace_back();
    } else {
      out.groups.push_back(utf8_of(m.group(g, status)));
    }
  }
  return out;
}

}  // namespace

std::optional<RegexMatch> Regex::find_first(std::string_view text) const {
  // The matcher refers to this string without copying it, so it must be a named object that
  // outlives the matcher, not a temporary.
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(subject, status));
  if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
  return current_match(*m, status);
}

std::vector<RegexMatch> Regex::find_all(std::string_view text) const {
  std::vector<RegexMatch> out;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(subject, status));
  // An ICU error here gives an empty list; one during the loop ends it and keeps the matches
  // already found.
  if (U_FAILURE(status)) return out;
  while (m->find(status) && U_SUCCESS(status)) out.push_back(current_match(*m, status));
  return out;
}

}  // namespace quorvane
