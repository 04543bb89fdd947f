// How much of a page's markup the parser is given. The HTML parser is quadratic in two shapes
// that no real page has but a hostile or broken one can: elements nested tens of thousands deep
// (40,000 unclosed levels take about 2.5 s, and a 20 MiB body of them hours) and a tag with tens
// of thousands of attributes (20,000 take about 2 s). A light scan of the markup finds where such
// a shape begins, and the page is cut there: what comes before it is parsed as usual.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane {

// Estimated open elements (start tags of elements that can nest, minus end tags) at which the
// markup is cut. The parser takes about 0.1 s at this depth; real pages stay below a few hundred.
inline constexpr size_t MAX_ESTIMATED_NESTING = 10000;
// Attributes of one tag at which the markup is cut; real tags carry a few dozen at most.
inline constexpr size_t MAX_TAG_ATTRIBUTES = 256;
// Bytes of markup given to the parser at most: about 0.3 s of parsing and 100 MB of tree. The
// largest real page seen is 0.4 MB; the fetcher refuses bodies over 20 MiB.
inline constexpr size_t MAX_PARSED_MARKUP = 8 * 1024 * 1024;

struct MarkupScan {
  size_t usable_length = 0;    // bytes to parse
  size_t deepest_nesting = 0;  // largest estimated nesting within them
};

// Scans UTF-8 markup: start and end tags, comments, and the raw text of script, style,
// textarea, title and similar elements, whose contents are not markup.
MarkupScan scan_markup(std::string_view html);

}  // namespace quorvane
