// The rules of a site's robots.txt that apply to this tool, read as most crawlers read them:
// the group named for our agent token, else the group for "*" (groups of the same name merge);
// the longest matching path pattern decides, Allow over Disallow when equally long; "*" in a
// pattern matches any run of characters and a final "$" anchors it at the end of the address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct RobotsLine {
  bool allow = false;
  std::string pattern;  // the path pattern as written, non-ASCII bytes percent-encoded
};

class RobotsRules {
 public:
  // No rules: everything may be fetched.
  RobotsRules() = default;
  // Reads the text; lines it does not understand are passed over.
  static RobotsRules parse(std::string_view text, std::string_view agent_token);

  // The Disallow line that keeps the path (with its query) out, as "Disallow: PATTERN", or
  // nothing when the path may be fetched.
  std::optional<std::string> keeping_out(std::string_view path) const;
  // The Crawl-delay of the group, in seconds, when it gives one.
  std::optional<double> crawl_delay() const { return crawl_delay_; }
  bool empty() const { return lines_.empty() && !crawl_delay_; }

 private:
  std::vector<RobotsLine> lines_;
  std::optional<double> crawl_delay_;
};

// The path and query of an address ("/" when it has none): what robots.txt patterns match.
std::string robots_path_of(std::string_view url);

}  // namespace quorvane
