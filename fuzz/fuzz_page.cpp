// Arbitrary bytes through the page tree, the three article extractions and both link passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/page/extraction.h"
#include "engine/page/link_rules.h"
#include "engine/page/page_links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvane;
  const std::string html(reinterpret_cast<const char*>(data), size);
  PageTree page(html);
  pick_title(page);
  find_meta_date(page);
  extract_view_from_soup(page);
  extract_view_info(html);

  const std::string address = "http://www.x.edu.cn/a/b/list.htm?x=1#top";
  const auto links = whitelisted_links(page, address, {"x.edu.cn"});
  PageFrontier frontier(address);
  frontier.mark_visited(frontier.take());
  section_pass(links, frontier, 12);
  CandidateMap candidates;
  article_pass(links, candidates, 80);
  for (const PageLink& link : links) {
    resolve_reference(link.address, html.substr(0, 256));
    is_probably_article_link(link.address, link.text);
  }
  // The same bytes as a reference and as a base.
  resolve_reference(address, html);
  resolve_reference(html, "../g?y#s");
  return 0;
}
