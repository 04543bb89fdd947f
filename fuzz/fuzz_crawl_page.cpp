// Arbitrary bytes through what the default crawl reads of a page, with the records its script
// would show put in place: its outline (entries, dates, blocks, pager), the leads it gives, its
// role, its neighbours, its frames and where it forwards to; and the same bytes as a click
// handler and as a list entry's text pieces.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/crawl/address_form.h"
#include "engine/crawl/embedded_records.h"
#include "engine/crawl/entry_date.h"
#include "engine/crawl/neighbour_links.h"
#include "engine/crawl/page_leads.h"
#include "engine/crawl/page_outline.h"
#include "engine/crawl/page_role.h"
#include "engine/crawl/site_systems.h"
#include "engine/page/article_reading.h"
#include "engine/page/forwarding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvane;
  const std::string html(reinterpret_cast<const char*>(data), size);
  const std::string address = "http://www.x.edu.cn/xwzx/list.htm";
  // As the crawl reads a page: with the records its script would show.
  const PageTree page(with_embedded_records(html));
  const PageOutline outline = outline_page(page, {address, {"x.edu.cn"}, "2025-07-01"});
  const std::vector<std::string> learnt = dated_entry_forms(outline);
  const std::unordered_set<std::string> forms(learnt.begin(), learnt.end());
  const PageLeads leads = leads_of(outline, {address, "2025-06-01", true, &forms});
  for (const Candidate& candidate : leads.candidates) known_address(candidate.address);
  const ArticleReading reading = read_article(page, {address, html.substr(0, 64), ""});
  role_of_page(page, reading, outline, html.substr(0, 32));
  neighbour_links(page, address, {"x.edu.cn"});
  forward_of(page, address);
  shown_frames(page, address);
  click_target(html.substr(0, 256), address);

  const std::string piece = html.substr(0, 128);
  date_piece(piece);
  date_beside_title(piece);
  month_day_piece(piece);
  split_date({piece, html.size() > 128 ? html.substr(128, 16) : std::string()});
  date_in_year_of({2, 29}, piece);
  column_subtree(html);
  return 0;
}
