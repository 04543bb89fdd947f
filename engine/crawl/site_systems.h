// What is known of the site systems that Chinese schools and education bureaus run: how each
// one addresses an article page, a column's list and the list's later pages. One entry per
// system; a site that none of them fits is read by the general rules alone.
#pragma once

#include <span>
#include <string_view>

namespace quorvane {

struct SiteSystem {
  std::string_view name;
  // Patterns over an address's path and query (from the first "/" after the host), lower case.
  std::string_view article;  // an article page
  std::string_view list;     // the first page of a column's list ("" when it has no form)
  std::string_view later;    // a later page of a column's list ("" when it has no form)
};

std::span<const SiteSystem> site_systems();

enum class KnownAddress { article, list, later_list_page, unknown };

// What the table says of an address: an article page, a column's list, or a later page of one.
KnownAddress known_address(std::string_view address);

}  // namespace quorvane
