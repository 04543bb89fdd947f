#include "engine/crawl/page_role.h"

#include <algorithm>
#include <array>

#include "engine/core/ascii_case.h"
#include "engine/core/unicode_text.h"
#include "engine/page/reading/headline.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane {

namespace {

// A page with this much body text below a dated headline is an article whatever lists it has.
constexpr size_t ARTICLE_BODY_CHARS = 400;
// A login page's own text is short; an article beside a sign-in box has more.
constexpr size_t LOGIN_TEXT_CHARS = 200;
// A one-line notice is still an article.
constexpr size_t NOTICE_BODY_CHARS = 10;
// Without a headline of its own the body must carry the page.
constexpr size_t UNHEADED_BODY_CHARS = 60;
constexpr size_t HEADLINE_CHARS = 4;
constexpr size_t SHORT_HEADLINE_CHARS = 2;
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

// A form in the page's content that asks for a password: a login page, whatever notices stand
// beside it. A sign-in box in the site's frame (its header, a sidebar) stands beside articles.
bool asks_for_password(const PageTree& page) {
  for (const PageNode& input : page.select("input")) {
    if (ascii_lower(input.attribute("type")) != "password") continue;
    bool in_frame = false;
    for (PageNode up = input.parent(); up && !up.is_document() && !in_frame; up = up.parent()) {
      in_frame = is_chrome_element(up);
    }
    if (!in_frame) return true;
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

// The headline repeats the name of a column: an item of the page's menus or a block's heading,
// or the column's own name where the page's navigation links to the page itself (twice: once
// may be a headline that links to its own page).
bool names_a_column(const PageOutline& outline, const std::string& headline) {
  size_t self_links = 0;
  for (const OutlineLink& link : outline.links) {
    if (without_space(link.text) != headline) continue;
    if (link.role == LinkRole::menu || link.role == LinkRole::heading) return true;
    if (link.address == outline.page_address && ++self_links >= 2) return true;
  }
  return false;
}

// The headline is the title of one of the page's list entries that leads to another page, with
// at most the entry's tag before it ("[通知] …"): the page's first entry, taken for a headline.
bool names_an_entry(const PageOutline& outline, const std::string& headline) {
  return std::any_of(outline.links.begin(), outline.links.end(), [&](const OutlineLink& link) {
    if (link.role != LinkRole::entry || link.address == outline.page_address) return false;
    const std::string title = without_space(link.text);
    return cp_length(title) >= HEADLINE_CHARS && cp_length(title) * 2 > cp_length(headline) &&
           headline.ends_with(title);
  });
}

// "27 entries, 27 dated": the evidence of a list.
std::string entries_text(const ListShape& shape) {
  return std::to_string(shape.entries) + " entries, " + std::to_string(shape.dated) + " dated";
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
  // A headline of two characters ("公示", "早春") is one when its own date line stands under it.
  const size_t headline_chars =
      reading.date_beside_headline ? SHORT_HEADLINE_CHARS : HEADLINE_CHARS;
  const bool dated_headline = cp_length(reading.title) >= headline_chars && reading.date_on_page &&
                              reading.headline_on_page;
  if (dated_headline && same_title(reading.title, link_title)) {
    return {PageRole::article, "dated headline that the list entry named"};
  }
  const bool list_shaped = shape.dated >= LIST_DATED_ENTRIES || shape.entries >= LIST_ENTRIES;
  // A column's name over its entries, whatever their summaries add up to: the date under it is
  // the first entry's, not a date line of its own.
  const std::string headline = without_space(reading.title);
  if (!headline.empty() && !reading.date_beside_headline) {
    if (list_shaped && names_a_column(outline, headline)) {
      return {PageRole::list, "the column's name over " + entries_text(shape)};
    }
    if (shape.entries >= 2 && names_an_entry(outline, headline)) {
      return {PageRole::list,
              "a list whose first entry reads as a headline: " + entries_text(shape)};
    }
  }
  if (dated_headline && reading.body_chars >= ARTICLE_BODY_CHARS) {
    return {PageRole::article, "dated headline over a body of text"};
  }
  if (reading.body_chars < LOGIN_TEXT_CHARS && asks_for_password(page)) {
    return {PageRole::site, "a login form"};
  }
  // A headline over its own date line is an article's, however short its text and whatever
  // lists stand beside it: a list's heading is the column's name, with no date line of its own.
  if (dated_headline && reading.date_beside_headline &&
      (reading.body_chars >= NOTICE_BODY_CHARS || has_attachment(page))) {
    return {PageRole::article, "headline over its own date line and a body of text"};
  }
  if (list_shaped && reading.body_chars < ARTICLE_BODY_CHARS) {
    return {PageRole::list, entries_text(shape)};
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
