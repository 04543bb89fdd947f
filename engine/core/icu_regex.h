// A compiled ICU regular expression over UTF-8 texts, with the tool's conventions: `\s` means
// the tool's whitespace set (is_space), `\d` any Unicode Nd digit, case-insensitive matching
// with Unicode case rules when asked. Compile patterns once and reuse them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct RegexMatch {
  std::string whole;                // the matched text
  std::vector<std::string> groups;  // capturing groups 1..n ("" when a group did not take part)
};

class Regex {
 public:
  // Throws std::logic_error on a malformed pattern (a programming error, never user input).
  explicit Regex(std::string_view pattern, bool case_insensitive = false);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // Leftmost-first match, or nothing.
  std::optional<RegexMatch> find_first(std::string_view text) const;
  // All non-overlapping matches, left to right.
  std::vector<RegexMatch> find_all(std::string_view text) const;
  bool search(std::string_view text) const { return find_first(text).has_value(); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane
