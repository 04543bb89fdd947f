/*
 * Turns robots.txt text into the rules for one agent and decides from them whether a path may be
 * fetched. The text is split into groups of agents with their rules; parse then merges the groups
 * that name the agent, or failing that those for "*", into one RobotsRules, which keeping_out
 * consults. Patterns and paths go through the same percent-encoding, so they can be compared byte
 * by byte.
 */
#include "engine/fetch/robots_txt.h"

#include <charconv>
#include <cmath>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/fetch/fetch_address.h"

namespace quorvane {

namespace {

// Whether `pattern` ("*" any run, final "$" the end) matches the start of `path`.
bool matches(std::string_view pattern, std::string_view path) {
  const bool anchored = pattern.ends_with('$');
  if (anchored) pattern.remove_suffix(1);
  // Positions in `path` the pattern so far can end at; a pattern is short, a path too.
  std::vector<bool> reach(path.size() + 1, false);
  // With nothing read, the pattern ends at position 0. For "/a*c" on "/abcd" the reachable ends go
  // {1}, {2}, {2,3,4,5}, {4}: a match as it stands, but not with a final "$", which needs position
  // 5. Nothing backtracks, so several "*" do not multiply the work.
  reach[0] = true;
  for (char p : pattern) {
    std::vector<bool> next(path.size() + 1, false);
    if (p == '*') {
      bool any = false;
      for (size_t i = 0; i <= path.size(); ++i) {
        any = any || reach[i];
        next[i] = any;
      }
    } else {
      for (size_t i = 0; i < path.size(); ++i) {
        if (reach[i] && path[i] == p) next[i + 1] = true;
      }
    }
    reach = std::move(next);
  }
  if (anchored) return reach[path.size()];
  for (bool r : reach) {
    if (r) return true;
  }
  return false;
}

std::optional<double> seconds_of(std::string_view value) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // The whole value must be a number: "5s" stops short of the end and is refused. from_chars also
  // reads "inf" and "nan", hence the isfinite test.
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) ||
      seconds < 0) {
    return std::nullopt;
  }
  return seconds;
}

struct Group {
  std::vector<std::string> agents;
  std::vector<RobotsLine> lines;
  std::optional<double> crawl_delay;
};

std::vector<Group> groups_of(std::string_view text) {
  std::vector<Group> groups;
  bool taking_agents = false;  // the previous meaningful line named an agent
  for (const std::string& raw : split_lines(std::string(text))) {
    std::string_view line = raw;
    line = line.substr(0, line.find('#'));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string field = ascii_lower(trim_space(line.substr(0, colon)));
    const std::string value = trim_space(line.substr(colon + 1));
    if (field == "user-agent") {
      // User-agent lines in a row share one group; after a rule or other field the next one opens
      // a new group. taking_agents is true only once a group exists, so back() is valid below.
      if (!taking_agents) groups.emplace_back();
      groups.back().agents.push_back(ascii_lower(value));
      taking_agents = true;
      continue;
    }
    if (groups.empty()) continue;  // rules before any group apply to no one
    taking_agents = false;
    if (field == "allow" || field == "disallow") {
      // An empty Disallow allows everything: it is no rule.
      // Written as the fetcher sends an address, so that a pattern in Chinese matches it.
      if (!value.empty())
        groups.back().lines.push_back({field == "allow", encode_wide_bytes(value)});
    } else if (field == "crawl-delay") {
      groups.back().crawl_delay = seconds_of(value);
    }
  }
  return groups;
}

}  // namespace

RobotsRules RobotsRules::parse(std::string_view text, std::string_view agent_token) {
  const std::vector<Group> groups = groups_of(text);
  const std::string token = ascii_lower(agent_token);
  // The agent's own name is tried before "*", and the first name found ends the search even when
  // its groups hold no rules, so an empty group for the agent lifts the "*" rules. Names must be
  // equal in full.
  for (const std::string_view wanted : {std::string_view(token), std::string_view("*")}) {
    RobotsRules rules;
    bool found = false;
    for (const Group& group : groups) {
      bool named = false;
      for (const std::string& agent : group.agents) named = named || agent == wanted;
      if (!named) continue;
      found = true;
      rules.lines_.insert(rules.lines_.end(), group.lines.begin(), group.lines.end());
      // A later group of the same name replaces the delay only when it gives one itself.
      if (group.crawl_delay) rules.crawl_delay_ = group.crawl_delay;
    }
    if (found) return rules;
  }
  return {};
}

std::optional<std::string> RobotsRules::keeping_out(std::string_view path) const {
  const std::string address = encode_wide_bytes(path);
  const RobotsLine* decisive = nullptr;
  for (const RobotsLine& line : lines_) {
    if (!matches(line.pattern, address)) continue;
    // Length is that of the encoded pattern, "*" and "$" included. With "Disallow: /a" and "Allow:
    // /a/b", the path "/a/b/c" matches both, and the 4-byte Allow beats the 2-byte Disallow
    // whichever comes first.
    if (!decisive || line.pattern.size() > decisive->pattern.size() ||
        (line.pattern.size() == decisive->pattern.size() && line.allow)) {
      decisive = &line;
    }
  }
  if (!decisive || decisive->allow) return std::nullopt;
  return "Disallow: " + decisive->pattern;
}

std::string robots_path_of(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return "/";
  const size_t path_start = url.find_first_of("/?#", scheme_end + 3);
  if (path_start == std::string_view::npos) return "/";
  std::string_view path = url.substr(path_start);
  path = path.substr(0, path.find('#'));
  if (path.empty()) return "/";
  if (path.starts_with('/')) return std::string(path);
  std::string rooted(1, '/');  // appended, not concatenated: GCC 12 warns on the concatenation
  rooted.append(path);
  return rooted;
}

}  // namespace quorvane
