#include "engine/crawl/page_role.h"

#include <array>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/headline.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

// A page with this much body text below a dated headline is an article whatever lists it has.
constexpr size_t ARTICLE_BODY_CHARS = 400;
// Under a headline that carries its own date line, a short body is enough.
constexpr size_t DATE_LINE_BODY_CHARS = 200;
// A one-line notice is still an article.
constexpr size_t NOTICE_BODY_CHARS = 10;
// Without a headline of its own the body must carry the page.
constexpr size_t UNHEADED_BODY_CHARS = 60;
constexpr size_t LIST_DATED_ENTRIES = 5;
constexpr size_t LIST_ENTRIES = 12;

bool has_attachment(const PageTree& page) {
  static constexpr std::array<std::string_view, 11> DOCUMENTS = {
      ".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx", ".zip", ".rar", ".wps", ".txt"};
  for (const PageNode& link : page.links()) {
    std::string href = ascii_lower(link.attribute("href"));
    href = href.substr(0, href.find_first_of("?#"));
    for (std::string_view ending : DOCUMENTS) {
      if (href.ends_with(ending)) return true;
    }
    if (link.text("").find("附件") != std::string::npos) return true;
  }
  return false;
}

// The headline and the entry's title name the same article: equal, or one cut short ("…") of
// the other.
bool same_title(std::string_view headline, std::string_view link_title) {
  bool cut = false;
  const std::string stem = without_space(link_text_stem(link_title, cut));
  const std::string whole = without_space(headline);
  if (cp_length(stem) < 4 || cp_length(whole) < 4) return false;
  return whole.starts_with(stem) || stem.starts_with(whole);
}

}  // namespace

ListShape list_shape(const PageOutline& outline) {
  ListShape shape;
  for (const OutlineBlock& block : outline.blocks) {
    if (block.in_menu || block.entries.size() < 2) continue;
    shape.entries += block.entries.size();
    shape.dated += block.dated;
  }
  return shape;
}

RoleFinding role_of_page(const PageTree& page, const ArticleReading& reading,
                         const PageOutline& outline, std::string_view link_title) {
  const ListShape shape = list_shape(outline);
  const bool dated_headline =
      cp_length(reading.title) >= 4 && reading.date_on_page && reading.headline_on_page;
  if (dated_headline && same_title(reading.title, link_title)) {
    return {PageRole::article, "dated headline that the list entry named"};
  }
  if (dated_headline && reading.body_chars >= ARTICLE_BODY_CHARS) {
    return {PageRole::article, "dated headline over a body of text"};
  }
  // A list's heading is the column's name, with no date line of its own under it.
  if (dated_headline && reading.date_beside_headline &&
      reading.body_chars >= DATE_LINE_BODY_CHARS) {
    return {PageRole::article, "headline over its own date line and a body of text"};
  }
  if ((shape.dated >= LIST_DATED_ENTRIES || shape.entries >= LIST_ENTRIES) &&
      reading.body_chars < ARTICLE_BODY_CHARS) {
    return {PageRole::list,
            std::to_string(shape.entries) + " entries, " + std::to_string(shape.dated) + " dated"};
  }
  // A notice of one line, an attachment, or photographs alone under a dated headline.
  if (dated_headline) {
    return {PageRole::article, reading.body_chars >= NOTICE_BODY_CHARS || has_attachment(page)
                                   ? "dated headline with a notice or an attachment"
                                   : "dated headline"};
  }
  if (cp_length(reading.title) >= 4 && reading.date_on_page &&
      reading.body_chars >= UNHEADED_BODY_CHARS) {
    return {PageRole::article, "dated body of text"};
  }
  if (!reading.date_on_page) return {PageRole::site, "no publication date on the page"};
  return {PageRole::site, "no headline with a body"};
}

}  // namespace quorvane
