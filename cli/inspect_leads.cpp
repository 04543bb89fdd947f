/*
 * Shows as JSON how the crawl's own functions judge a single page. leads_view builds a tree and an
 * outline from the HTML, derives the role, list shape and leads from them, and appends the results
 * as members of an object that the caller opens and closes. The column and entry lists are written
 * by separate helpers, and the name functions turn enum values into the words used in the output.
 */
#include "cli/inspect_leads.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "cli/json_writer.h"
#include "engine/core/text_helpers.h"
#include "engine/crawl/embedded_records.h"
#include "engine/crawl/page_leads.h"
#include "engine/crawl/page_outline.h"
#include "engine/crawl/page_role.h"
#include "engine/page/page_tree.h"

namespace quorvane::cli {

namespace {

const char* role_name(PageRole role) {
  switch (role) {
    case PageRole::list:
      return "list";
    case PageRole::article:
      return "article";
    case PageRole::site:
      return "site";
  }
  // Reached only by a value outside the cases above; leaving out a default lets compilers warn
  // when a new enumerator is not handled.
  return "site";
}

const char* basis_name(LeadBasis basis) {
  switch (basis) {
    case LeadBasis::dates:
      return "dates";
    case LeadBasis::name:
      return "name";
    case LeadBasis::parent:
      return "parent";
    case LeadBasis::unit:
      return "unit";
    case LeadBasis::portal:
      return "portal";
    case LeadBasis::other:
      return "other";
  }
  return "other";
}

const char* list_date_name(ListDate kind) {
  switch (kind) {
    case ListDate::none:
      return "none";
    case ListDate::shown:
      return "shown";
    case ListDate::inferred:
      return "inferred";
    case ListDate::address:
      return "address";
    case ListDate::guessed:
      return "guessed";
  }
  return "none";
}

// Takes the list by value because it is sorted here; the caller's order stays untouched.
std::string columns_json(std::vector<ColumnLead> columns) {
  // As the crawl would take them: the most promising first, ties in the page's order.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const ColumnLead& a, const ColumnLead& b) { return a.value > b.value; });
  // A page offered twice keeps its higher promise, as in the crawl's queue.
  std::unordered_set<std::string> shown;
  std::string out = "[";
  for (const ColumnLead& lead : columns) {
    // The list is already sorted by falling value, so the first lead with an address is its
    // highest. With values 9 and 4 for the same address, the 4 is dropped; without the sort, the
    // page's order would decide.
    if (!shown.insert(lead.address).second) continue;
    // The address has just been inserted, so a size of 1 means this is the first object and takes
    // no comma.
    out += shown.size() > 1 ? ",\n  " : "\n  ";
    out += "{\"address\":" + json_string(lead.address) + ",\"name\":" + json_string(lead.name) +
           ",\"value\":" + std::to_string(lead.value) + ",\"basis\":\"" + basis_name(lead.basis) +
           "\"";
    if (lead.next_page) out += ",\"next_page\":true";
    if (lead.from_block) out += ",\"from_block\":true";
    if (!lead.probes.empty()) out += ",\"probes\":" + json_string_array(lead.probes);
    out += "}";
  }
  return out + (columns.empty() ? "]" : "\n ]");
}

std::string entries_json(const std::vector<Candidate>& entries, const std::string& first_recent) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const Candidate& entry = entries[i];
    out += i ? ",\n  " : "\n  ";
    // Dates written YYYY-MM-DD sort as text in calendar order, so "2024-03-09" < "2024-03-10"
    // holds. An empty date would sort before every cut-off, hence the separate test, and a date
    // whose kind does not prove age never marks an entry as old.
    const bool old =
        proves_age(entry.date_kind) && !entry.date.empty() && entry.date < first_recent;
    out += "{\"address\":" + json_string(entry.address) + ",\"title\":" + json_string(entry.title) +
           ",\"date\":" + json_string(entry.date) + ",\"date_kind\":\"" +
           list_date_name(entry.date_kind) + "\"" + (old ? ",\"older_than_cutoff\":true" : "") +
           "}";
  }
  return out + (entries.empty() ? "]" : "\n ]");
}

}  // namespace

std::string leads_view(const std::string& html, const ArticleReading& reading,
                       const LeadsViewContext& context) {
  const PageTree tree(with_embedded_records(html));
  // The outline is given the page's own domain as its whole whitelist.
  const std::vector<std::string> whitelist = {get_domain(context.page_address)};
  const PageOutline outline = outline_page(tree, {context.page_address, whitelist, context.today});
  const RoleFinding role = role_of_page(tree, reading, outline);
  const ListShape shape = list_shape(outline);
  // The set is passed to leads_of by address, so it has to stay alive until that call returns.
  std::unordered_set<std::string> forms;
  for (std::string& form : dated_entry_forms(outline)) forms.insert(std::move(form));
  const PageLeads leads = leads_of(
      outline, {context.page_address, context.first_recent_day, context.entry_page, &forms});

  // The article reading and the list counts are printed side by side, so that the role can be
  // weighed against both.
  std::string out = ",\n \"page_role\":{\"role\":\"" + std::string(role_name(role.role)) +
                    "\",\"evidence\":" + json_string(role.evidence) +
                    ",\"list_entries\":" + std::to_string(shape.entries) +
                    ",\"dated_list_entries\":" + std::to_string(shape.dated) +
                    ",\"own_date_line\":" + (reading.date_beside_headline ? "true" : "false") +
                    ",\"body_chars\":" + std::to_string(reading.body_chars) + "}";
  out += ",\n \"first_recent_day\":" + json_string(context.first_recent_day);
  out += std::string(",\n \"read_as_home_page\":") + (context.entry_page ? "true" : "false");
  out += ",\n \"column_leads\":" + columns_json(leads.columns);
  out += ",\n \"listed_entries\":" + entries_json(leads.candidates, context.first_recent_day);
  return out;
}

}  // namespace quorvane::cli
