// What a read column page leads to: the articles its lists show (with their list dates), and
// the column pages worth reading next with how much each promises.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/crawl/candidate_queue.h"
#include "engine/crawl/column_queue.h"
#include "engine/crawl/page_outline.h"

namespace quorvane {

struct LeadContext {
  std::string page_address;
  std::string first_recent_day;  // "YYYY-MM-DD": entries dated before are older than the cut-off
  bool entry_page = false;       // the site's home page
  // Address forms of the site's articles learnt so far (address_form).
  const std::unordered_set<std::string>* article_forms = nullptr;
};

struct PageLeads {
  std::vector<Candidate> candidates;
  std::vector<ColumnLead> columns;
  size_t recent_entries = 0;  // entries whose list date is within the look-back
  bool lists_recent = false;  // the page's own list is recent to its last entry
  // The page's own list is dated and read to its end or to the cut-off: with the pages before
  // it, it holds every recent entry of its column.
  bool list_complete = false;
};

// Addresses that are never a column to read: logins, searches, forms and feeds.
bool is_service_address(const std::string& address);

PageLeads leads_of(const PageOutline& outline, const LeadContext& context);

// Whether an address has the form of an article: one of the site systems' article forms or a
// form learnt from the site's dated entries.
bool looks_like_article(const std::string& address,
                        const std::unordered_set<std::string>* article_forms);

// The forms that two or more dated entries of the page share: how this site writes articles.
std::vector<std::string> dated_entry_forms(const PageOutline& outline);

}  // namespace quorvane
