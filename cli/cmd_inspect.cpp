// `quorvane-cli inspect FILE|URL [--base URL] [--encoding NAME]`: what the tool reads from one
// page, as JSON: title, date, view count and the status an article record would get, the display
// call of a count that the page's script fills in (made with --fetch-counts), and, when the
// page's address is known, the section links and article candidates a crawl would take.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "cli/commands.h"
#include "cli/inspect_leads.h"
#include "cli/json_writer.h"
#include "engine/core/local_clock.h"
#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/core/whole_number.h"
#include "engine/counts/script_counts.h"
#include "engine/crawl/address_form.h"
#include "engine/fetch/body_decoder.h"
#include "engine/fetch/simple_http.h"
#include "engine/page/article_reading.h"
#include "engine/page/page_links.h"
#include "engine/platform/utf8_path.h"
#include "engine/run/crawl_records.h"

namespace quorvane::cli {

namespace {

// Reads one page from disk or the network and prints what the page readers make of it as one JSON
// object. cmd_inspect checks the options, fills a LoadedPage through load_file or load_url, builds
// a PageTree and reads it under both rule sets; one of the two readings becomes the top-level
// values. A script count has to be filled in before the article record is made, because the record
// is built from that reading. All output is gathered in one string and printed last, so a page
// that fails to load leaves standard output empty.
const CommandSpec INSPECT = {
    "inspect",
    "usage: quorvane-cli inspect FILE|URL [--base URL] [--encoding NAME] [--exact-rules]\n"
    "                            [--fetch-counts] [--days N]\n"
    "\n"
    "Prints, as JSON, what the tool reads from one page: title, date, view count, the status an\n"
    "article record would get, and, when the page's address is known (a URL, or --base), the\n"
    "section links and article candidates a crawl would take from it. Both readings of the page\n"
    "are shown under \"readings\", each value with the evidence that decided it; the top-level\n"
    "values are the person's reading, or the fixed page rules' with --exact-rules. When the page\n"
    "shows its count only through a script, \"script_count\" names the display call a crawl\n"
    "would make for it (calls that count a visit are never made). \"page_role\" tells whether a\n"
    "crawl reads the page as a list, an article or a site page, and why; \"column_leads\" are the\n"
    "columns it would go on to, the most promising first, and \"listed_entries\" the entries\n"
    "it would open, with their list dates (a site's root address is read as its home page).\n"
    "  --base URL        the address a FILE was saved from (links resolve against it)\n"
    "  --encoding NAME   decode a FILE with this encoding (utf-8, gbk, big5, ...) instead of\n"
    "                    guessing it as the crawler does for a page without a charset\n"
    "  --exact-rules     the top-level values by the fixed page rules\n"
    "  --fetch-counts    for a URL: make that display call, as a crawl does, and show its count\n"
    "  --days N          the look-back that decides which listed entries are recent (default 30)\n",
    {{"--base", OptionSpec::Kind::value},
     {"--encoding", OptionSpec::Kind::value},
     {"--exact-rules", OptionSpec::Kind::flag},
     {"--fetch-counts", OptionSpec::Kind::flag},
     {"--days", OptionSpec::Kind::value}},
    1,
    1,
    "FILE or URL"};

struct InspectArgs {
  std::string target;
  std::optional<std::string> base;
  std::optional<std::string> encoding;
};

bool is_web_address(const std::string& text) {
  std::string lower = to_lower_full(text.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// Filled by either loader, so the later steps work the same for both. For a file, status stays 0
// and final_url empty, and cmd_inspect prints neither.
struct LoadedPage {
  std::string text;
  std::string encoding;
  std::string charset_source;
  std::string final_url;  // fetched pages only
  long status = 0;
};

// Reads and decodes a file: by the given encoding, or as a fetched body without a charset.
bool load_file(const InspectArgs& args, LoadedPage& page, std::string& error) {
  // Binary mode gives the decoder the file's exact bytes. Text mode translates line ends on
  // Windows, which would damage an encoding such as UTF-16.
  std::ifstream in(path_from_utf8(args.target), std::ios::binary);
  if (!in) {
    error = "cannot open " + args.target;
    return false;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::optional<DecodedBody> body =
      args.encoding ? decode_with_label(bytes, *args.encoding) : decode_body(bytes, "");
  if (!body) {
    // Reads args.encoding without a test, so this branch relies on an empty result coming only
    // from decode_with_label, which is called only when an encoding was given.
    error = "unknown encoding " + *args.encoding + "; give a name such as utf-8, gbk or big5";
    return false;
  }
  page.text = std::move(body->text);
  page.encoding = std::move(body->encoding);
  page.charset_source = std::string(charset_source_name(body->source));
  return true;
}

// Follows load_file's contract: true with page filled, or false with a message in error. The
// client belongs to the caller, which may use it again for the count call. Only FetchError becomes
// a message; other exceptions pass through.
bool load_url(const InspectArgs& args, SimpleHttp& http, LoadedPage& page, std::string& error) {
  try {
    FetchedPage fetched = http.fetch(args.target);
    page.text = std::move(fetched.body.text);
    page.encoding = std::move(fetched.body.encoding);
    page.charset_source = std::string(charset_source_name(fetched.body.source));
    page.final_url = std::move(fetched.final_url);
    page.status = fetched.status;
    return true;
  } catch (const FetchError& failure) {
    error = "cannot fetch " + args.target + " | " + failure.what();
    return false;
  }
}

// Starts with the comma, so it can only follow a member that is already written; cmd_inspect
// writes "source" by hand first.
std::string field(const char* name, const std::string& value) {
  return std::string(",\n \"") + name + "\":" + json_string(value);
}

// One reading with the evidence that decided each value.
std::string reading_json(const ArticleReading& reading) {
  const auto value = [](const std::string& text, const std::string& evidence) {
    return "{\"value\":" + json_string(text) + ",\"evidence\":" + json_string(evidence) + "}";
  };
  return "{\"title\":" + value(reading.title, reading.title_evidence) +
         ",\"date\":" + value(reading.date, reading.date_evidence) +
         ",\"view_count\":" + value(reading.view_count, reading.views_evidence) +
         ",\"view_text\":" + json_string(reading.view_text) + "}";
}

// The display call of a script-filled count, and what it gave when it was made.
std::string script_count_json(const std::optional<CountCall>& call, bool needed,
                              const std::optional<ScriptCount>& count) {
  // The key is written even when the page has no display call, so a reader of the JSON can count
  // on finding it.
  if (!call) return ",\n \"script_count\":null";
  std::string out =
      ",\n \"script_count\":{\"system\":" + json_string(std::string(call->system->name));
  out += ",\"written\":" + json_string(call->written);
  out += ",\"method\":" + json_string(call->system->method == RequestMethod::post ? "POST" : "GET");
  out += ",\"url\":" + json_string(call->url);
  // "needed" and "fetched" are separate facts: an empty view count without --fetch-counts gives
  // needed true and fetched false.
  out += std::string(",\"needed\":") + (needed ? "true" : "false");
  out += std::string(",\"fetched\":") + (count && count->requested ? "true" : "false");
  // These three members appear only when a reading of the count was attempted, so their absence is
  // normal.
  if (count) {
    out += ",\"value\":" + json_string(count->value) + ",\"text\":" + json_string(count->text) +
           ",\"problem\":" + json_string(count->problem);
  }
  return out + "}";
}

// The per-page passes of a crawl that starts at this page: whitelist of the page's host,
// default limits, the page itself counted as visited.
std::string crawl_view(const PageTree& tree, const std::string& address) {
  const std::vector<std::string> whitelist = {get_domain(address)};
  const std::vector<PageLink> links = whitelisted_links(tree, address, whitelist);
  PageFrontier frontier(address);
  // Takes the start address back out of the queue and marks it visited before any links are added.
  // Otherwise it would still be queued and show up among its own section links.
  frontier.mark_visited(frontier.take());
  section_pass(links, frontier, DEFAULT_MAX_PAGES);
  CandidateMap candidates;
  article_pass(links, candidates, DEFAULT_MAX_ARTICLES);

  std::vector<std::string> queued;
  while (frontier.has_queued()) queued.push_back(frontier.take());
  std::string out = ",\n \"whitelist\":" + json_string_array(whitelist);
  out += ",\n \"section_links\":" + json_string_array(queued);
  out += ",\n \"article_candidates\":[";
  const auto& items = candidates.items();
  for (size_t i = 0; i < items.size(); ++i) {
    // Commas go before each item but the first. An empty list closes on the same line as "[]", a
    // filled one on a line of its own.
    out += i ? ",\n  " : "\n  ";
    out += "{\"address\":" + json_string(items[i].address) +
           ",\"title\":" + json_string(items[i].guessed_title) +
           ",\"date\":" + json_string(items[i].guessed_date) + "}";
  }
  out += items.empty() ? "]" : "\n ]";
  return out;
}

// A site's root address is its home page; the entries of the last `days` days are recent, as
// in a run started now.
LeadsViewContext leads_context(const std::string& address, long long days) {
  // The query is cut off, so "/?lang=en" is judged as "/".
  const std::string_view path =
      path_and_query(address).substr(0, path_and_query(address).find('?'));
  // A one-level index or default page counts as the root as well: "/index.html" passes,
  // "/index.d/news" does not because of its second slash. The search starts at 1 to step over the
  // leading slash.
  const bool root = path.empty() || path == "/" ||
                    ((path.starts_with("/index.") || path.starts_with("/default.")) &&
                     path.find('/', 1) == std::string_view::npos);
  const auto today = std::chrono::floor<std::chrono::days>(local_now());
  // Today is one of the days, hence days - 1: with 30 days and today 2024-05-30, the first recent
  // day is 2024-05-01. The max keeps 0 from giving a date after today, so 0 and 1 both mean today
  // alone.
  return {address, ymd_of(today), ymd_of(today - std::chrono::days(std::max(0LL, days - 1))), root};
}

}  // namespace

int cmd_inspect(const Args& args) {
  CommandStart start = start_command(INSPECT, args);
  if (!start.command) return start.exit_code;
  const InspectArgs parsed{start.command->operands[0], start.command->value("--base"),
                           start.command->value("--encoding")};
  if (parsed.encoding && is_web_address(parsed.target)) {
    return usage_error(
        INSPECT, "--encoding applies to files; a fetched page is decoded as the crawler does");
  }

  long long days = DEFAULT_DAYS;
  if (const std::optional<std::string> text = start.command->value("--days")) {
    const std::optional<long long> number = parse_whole_number(*text);
    // 0 is accepted; leads_context treats it like 1.
    if (!number || *number < 0) {
      return usage_error(INSPECT,
                         "--days needs a whole number of 0 or more, got \"" + *text + "\"");
    }
    days = *number;
  }

  const bool fetched = is_web_address(parsed.target);
  const bool fetch_counts = start.command->flag("--fetch-counts");
  // The code further down depends on this check: once past it, fetch_counts implies a fetched
  // page, so both *http and *address hold a value where the count is read.
  if (fetch_counts && !fetched) {
    return usage_error(INSPECT,
                       "--fetch-counts applies to a URL: the call goes to the page's site");
  }
  // One client for the page and its count call, so that the call carries the page's cookies.
  std::optional<SimpleHttp> http;
  // Stays empty for a file, so *http may be used only where fetched is true.
  if (fetched) http.emplace();
  LoadedPage page;
  std::string error;
  // Only the chosen loader is evaluated, so *http is not touched for a file.
  if (!(fetched ? load_url(parsed, *http, page, error) : load_file(parsed, page, error))) {
    std::fprintf(stderr, "quorvane-cli: %s\n", error.c_str());
    return 1;
  }
  // Links resolve against the requested address, as in a crawl, not the final one.
  const std::optional<std::string> address = parsed.base ? parsed.base
                                             : fetched   ? std::optional<std::string>(parsed.target)
                                                         : std::nullopt;

  const PageTree tree(page.text);
  // Nothing is known of the article beyond the page itself: no link text, no guessed date.
  const ArticleCandidate candidate{address.value_or(""), {}, {}};
  // Both readings are made whatever the flags say, because both are printed under "readings".
  const ArticleReading person = read_article(tree, candidate, ReadingRules::person);
  const ArticleReading exact = read_article(tree, candidate, ReadingRules::exact);
  const bool exact_rules = start.command->flag("--exact-rules");
  // A copy, because a fetched count may be written into it below. person and exact keep what the
  // page itself gave, so the top-level view_count can hold a number while the same reading under
  // "readings" has none.
  ArticleReading reading = exact_rules ? exact : person;
  // As a crawl does: the call only for an empty count, and only when asked to make it.
  const std::optional<CountCall> call = find_count_call(tree, address.value_or(""));
  // Judged on the chosen reading, so --exact-rules can change the answer: a count found only by
  // the person's reading leaves the call needed under the exact rules.
  const bool count_needed = call && reading.view_count.empty();
  std::optional<ScriptCount> script_count;
  if (fetch_counts && count_needed) {
    ScriptCountBook book;
    script_count = ScriptCountReader(*http, book).read(*call, *address);
    // An empty value leaves the reading as it was; the outcome still shows in the "problem" member
    // of script_count.
    if (!script_count->value.empty()) {
      reading.view_count = script_count->value;
      reading.view_text = script_count->text;
    }
  }
  // Made only now so that the record is built from the reading with any fetched count already in
  // it. Made earlier, it would still carry the empty count.
  const ArticleRecord record = make_article_record({}, {}, address.value_or(""), reading);

  std::string out = "{\n \"source\":" + json_string(parsed.target);
  out += ",\n \"page_address\":" + (address ? json_string(*address) : std::string("null"));
  if (fetched) {
    out += ",\n \"http_status\":" + std::to_string(page.status);
    out += field("final_url", page.final_url);
  }
  out += field("encoding", page.encoding);
  out += field("charset_source", page.charset_source);
  out += field("title", reading.title);
  out += field("date", reading.date);
  // Count, status and note are taken from the record, not from the reading, to show what an
  // article record would hold.
  out += field("view_count", record.view_count);
  out += field("view_text", record.view_text_raw);
  out += field("status", record.status);
  out += field("note", record.note);
  out += field("reading", exact_rules ? "exact_rules" : "person");
  out += ",\n \"readings\":{\n  \"person\":" + reading_json(person) +
         ",\n  \"exact_rules\":" + reading_json(exact) + "\n }";
  out += script_count_json(call, count_needed, script_count);
  // Relative links have nothing to resolve against without an address. The lists are then null,
  // which differs from []: null means not worked out, [] means none found.
  if (address) {
    out += crawl_view(tree, *address);
    // The leads are worked out from the person's reading even with --exact-rules, which changes
    // only the top-level values.
    out += leads_view(page.text, person, leads_context(*address, days));
  } else {
    out += ",\n \"section_links\":null,\n \"article_candidates\":null";
  }
  out += "\n}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace quorvane::cli
