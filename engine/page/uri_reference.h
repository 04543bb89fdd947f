// RFC 3986 pieces of an address: the generic split (appendix B), dot-segment removal (5.2.4)
// and recomposition (5.3). Components keep their text exactly; nothing is normalised.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct UriParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

UriParts split_uri(std::string_view text);
std::string remove_dot_segments(std::string_view path);
std::string compose_uri(const UriParts& parts);

}  // namespace quorvane
