/*
 * Cleans a charset label and maps it to a converter name. The comparing functions do no trimming
 * of their own, so a label must pass through clean_charset_label first.
 */
#include "engine/fetch/charset_label.h"

#include <algorithm>
#include <array>

#include "engine/core/ascii_case.h"

namespace quorvane {

namespace {

bool is_trimmed_char(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '"' ||
         c == '\'';
}

// Labels of the simplified-Chinese GB family seen in Content-Type headers, with the aliases
// browsers treat the same way.
constexpr std::array<std::string_view, 15> GB_FAMILY_LABELS = {
    "gb2312",      "gb_2312",  "gb_2312-80", "gbk",     "x-gbk",     "gb18030", "cp936",    "ms936",
    "windows-936", "csgb2312", "csgbk",      "chinese", "iso-ir-58", "euc-cn",  "x-euc-cn",
};

}  // namespace

std::string clean_charset_label(std::string_view label) {
  while (!label.empty() && is_trimmed_char(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_trimmed_char(label.back())) label.remove_suffix(1);
  return std::string(label);
}

bool is_iso_8859_1_label(std::string_view cleaned_label) {
  return equals_ignoring_ascii_case(cleaned_label, "iso-8859-1");
}

std::string converter_name_for(std::string_view cleaned_label) {
  for (std::string_view gb : GB_FAMILY_LABELS) {
    // The whole label must match, not a prefix: "X-GBK" gives "GB18030", while "gbk2" is returned
    // unchanged.
    if (equals_ignoring_ascii_case(cleaned_label, gb)) return "GB18030";
  }
  return std::string(cleaned_label);
}

}  // namespace quorvane
