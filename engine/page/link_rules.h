// Which links are sections, which are articles, and which hosts look like a school's site.
#pragma once

#include <array>
#include <string_view>

namespace quorvane {

extern const std::array<std::string_view, 17> SECTION_KEYWORDS;
extern const std::array<std::string_view, 17> EXCLUDE_DOMAINS;

bool is_excluded_domain(std::string_view host);
// True when the text contains one of SECTION_KEYWORDS.
bool names_section(std::string_view link_text);
bool is_probably_article_link(std::string_view href, std::string_view text);
bool is_likely_school_domain(std::string_view domain, std::string_view school_name);
int score_domain(std::string_view domain, std::string_view school_name);

}  // namespace quorvane
