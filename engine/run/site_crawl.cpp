// The default crawl. A person who wants a school's recent articles opens its home page (through
// whatever page forwards to it), reads the dated blocks there, opens the columns whose entries
// are recent and the columns named for news and notices, pages through each list until its
// entries are older than the cut-off, and then reads the articles, newest first, never opening
// one that its list already shows as too old. Only pages that read as articles become rows.
#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/crawl/address_form.h"
#include "engine/crawl/candidate_queue.h"
#include "engine/crawl/column_queue.h"
#include "engine/crawl/embedded_records.h"
#include "engine/crawl/entry_date.h"
#include "engine/crawl/neighbour_links.h"
#include "engine/crawl/page_leads.h"
#include "engine/crawl/page_outline.h"
#include "engine/crawl/page_role.h"
#include "engine/page/article_reading.h"
#include "engine/page/forwarding.h"
#include "engine/page/page_links.h"
#include "engine/page/page_tree.h"
#include "engine/run/crawl_records.h"
#include "engine/run/site_crawl.h"

namespace quorvane {

namespace {

std::string_view without_www(std::string_view host) {
  return host.starts_with("www.") ? host.substr(4) : host;
}

// Entry pages forward at most this many times before the real home page.
constexpr int MAX_FORWARDS = 3;
// What a column promises once its newest entry proved recent.
constexpr int PROVEN_COLUMN = 100;
constexpr long DAYS_IN_A_YEAR = 366;
// Display calls of one site that fail in a row before the site's counts are given up.
constexpr int COUNT_FAILURES_IN_A_ROW = 3;

// The first day whose articles are recent: the cut-off's day when the cut-off falls at midnight,
// else the day after (an article dated on the cut-off's day, read at 00:00, is older).
std::string first_recent_day(LocalDateTime cutoff) {
  const auto day = std::chrono::floor<std::chrono::days>(cutoff);
  return ymd_of(cutoff == day ? day : day + std::chrono::days(1));
}

std::string how_forwarded(ForwardKind kind) {
  switch (kind) {
    case ForwardKind::meta_refresh:
      return "页面自动刷新跳转";
    case ForwardKind::script_location:
      return "脚本跳转";
    case ForwardKind::frameset:
      return "框架页";
    case ForwardKind::page_iframe:
      return "整页内嵌框架";
  }
  return "跳转";
}

class SiteCrawl {
 public:
  explicit SiteCrawl(const CrawlContext& context)
      : c_(context),
        site_(context.source),
        candidates_(first_recent_day(context.cutoff)),
        today_(ymd_of(std::chrono::floor<std::chrono::days>(context.cutoff) +
                      std::chrono::days(context.settings.days))) {}

  CrawlResult run() {
    if (c_.settings.max_pages > 0 && c_.settings.max_articles > 0) {
      if (!in_whitelist(get_domain(c_.source.url), c_.source.whitelist_domains)) {
        c_.observer.notify(PageSkipped{c_.source.url, c_.key});
      } else if (read_entry_page() && read_columns()) {
        open_articles();
      }
    }
    if (result_.stopped) return std::move(result_);
    if (result_.records.empty()) {
      result_.records.push_back(make_source_placeholder(c_.school_name, c_.source));
    }
    figures_.skipped_old = reported_skipped_;
    c_.observer.notify(SourceFinished{c_.source.type, result_.records.size(), c_.key, figures_});
    return std::move(result_);
  }

 private:
  bool stopped() {
    if (c_.stop.stop_requested()) result_.stopped = true;
    return result_.stopped;
  }

  // Every page asked for counts against the budget, a failed one too.
  bool pages_left() const { return static_cast<long long>(pages_asked_) < c_.settings.max_pages; }

  // A column page, or nothing when it could not be fetched. Only the fetch is guarded: a
  // failure of whoever hears the notices ends the run. `charged`: the page counts against the
  // budget (the page a forwarding page sends on to is part of the visit to that page).
  std::optional<PageText> fetch_page(const std::string& address, bool charged) {
    if (charged) ++pages_asked_;
    columns_.mark_read(address);
    PageText page;
    try {
      page = c_.http.get_page(address);
    } catch (const FetchRefused&) {
      if (charged)
        --pages_asked_;  // not asked for: robots.txt or a block, logged once for the host
      return std::nullopt;
    } catch (const std::exception& failure) {
      c_.observer.notify(PageFailed{address, failure.what(), c_.key});
      return std::nullopt;
    }
    ++figures_.list_pages;
    c_.observer.notify(PageScanned{address, c_.key});
    columns_.mark_read(page.final_url);
    return page;
  }

  struct OpenedPage {
    std::string address;  // after redirects and forwards
    std::unique_ptr<PageTree> tree;
  };

  // A page, through the thin pages of the site that only send the visitor on: the site's "/"
  // that opens the real home page, a column that opens its first sub-column. Such a page shows
  // nothing of its own, as a server's redirect shows nothing: the visit counts once against the
  // budget, however many times it is sent on. Nothing when it could not be fetched or the crawl
  // was stopped; a page that leads off the site is read as it is.
  std::optional<OpenedPage> open_page(std::string address, bool entry_page) {
    for (int forwards = 0;; ++forwards) {
      if (stopped()) return std::nullopt;
      std::optional<PageText> page = fetch_page(address, forwards == 0);
      if (!page) return std::nullopt;
      OpenedPage opened{std::move(page->final_url),
                        std::make_unique<PageTree>(with_embedded_records(page->text))};
      if (entry_page && !on_site_after_redirect(address, opened.address)) return opened;
      const std::optional<PageForward> forward = forward_of(*opened.tree, opened.address);
      if (!forward || forwards >= MAX_FORWARDS || columns_.was_read(forward->address)) {
        return opened;
      }
      const bool same_site =
          entry_page ? joins_site(opened.address, forward->address)
                     : in_whitelist(get_domain(forward->address), site_.whitelist_domains);
      c_.observer.notify(PageForwarded{opened.address, forward->address,
                                       how_forwarded(forward->kind), same_site, c_.key,
                                       entry_page});
      if (!same_site) return opened;
      // A frameset shows its menu frame beside the main one that it is followed into.
      if (forward->kind == ForwardKind::frameset) {
        take_leads(*opened.tree, opened.address, opened.address, entry_page);
      }
      address = forward->address;
    }
  }

  // Where the server sent the visitor for the home page. A host that differs from the one asked
  // only by "www." is the school's own site under its other name: the crawl reads it as the
  // site. Any other host is not the site: the run stays on the source's host and says so.
  bool on_site_after_redirect(const std::string& asked, const std::string& landed) {
    if (joins_site(asked, landed)) return true;
    c_.observer.notify(PageForwarded{asked, landed, "服务器重定向", false, c_.key, true});
    return false;
  }

  // Whether the home page's visitor, sent from `from` to `to`, is still on the site; the site's
  // other name ("www." or not) joins its hosts.
  bool joins_site(const std::string& from, const std::string& to) {
    const std::string host = get_domain(to);
    if (in_whitelist(host, site_.whitelist_domains)) return true;
    if (host.empty() || without_www(host) != without_www(get_domain(from))) return false;
    // First: the site's main name is where the school now keeps it.
    site_.whitelist_domains.insert(site_.whitelist_domains.begin(), host);
    return true;
  }

  // The home page. False when stopped.
  bool read_entry_page() {
    std::optional<OpenedPage> page = open_page(c_.source.url, true);
    if (!page) return !result_.stopped;
    take_leads(*page->tree, page->address, page->address, true);
    return true;
  }

  // Column pages, the most promising first, within the page budget. False when stopped.
  bool read_columns() {
    while (pages_left()) {
      std::optional<ColumnLead> lead = columns_.take();
      if (!lead) break;
      if (stopped()) return false;
      if (!lead->probes.empty()) {
        const Freshness fresh = probe(lead->probes);
        if (stopped()) return false;
        lead->probes.clear();
        if (fresh == Freshness::old) continue;
        if (fresh == Freshness::recent) {
          // Its newest entry is recent: the column is written in.
          lead->value = std::max(lead->value, PROVEN_COLUMN);
          columns_.offer(std::move(*lead));
          continue;
        }
      }
      std::optional<OpenedPage> page = open_page(lead->address, false);
      if (!page) {
        if (stopped()) return false;
        continue;
      }
      const size_t fresh =
          take_leads(*page->tree, page->address,
                     lead->list_root.empty() ? page->address : lead->list_root, false);
      if (!lead->next_page) columns_.learn(*lead, fresh > 0);
      columns_.learn_landing(*lead, page->address);
    }
    return true;
  }

  // `list_root` is the first page of the list that `address` is a page of.
  // Returns how many recent entries the page showed that were not known before.
  size_t take_leads(const PageTree& tree, const std::string& address, const std::string& list_root,
                    bool entry_page) {
    const PageOutline outline =
        outline_page(tree, {address, site_.whitelist_domains, year_anchor()});
    note_site_dates(outline);
    for (std::string& form : dated_entry_forms(outline)) article_forms_.insert(std::move(form));
    const PageLeads leads =
        leads_of(outline, {address, candidates_.first_recent(), entry_page, &article_forms_});
    candidates_.set_year_anchor(year_anchor());
    const size_t fresh = offer_candidates(leads.candidates);
    for (ColumnLead lead : leads.columns) {
      if (lead.next_page) lead.list_root = list_root;
      if (!candidates_.is_known(lead.address)) columns_.offer(std::move(lead));
    }
    // A list read to the cut-off holds the recent entries of the columns under it.
    if (leads.list_complete && !entry_page) columns_.cover(column_subtree(list_root));
    return fresh;
  }

  // Returns how many recent entries were new.
  size_t offer_candidates(const std::vector<Candidate>& found) {
    size_t fresh = 0;
    for (const Candidate& candidate : found) {
      // A page read as a column, or a form, a login or a search, is no article to open.
      if (columns_.was_read(candidate.address) || is_service_address(candidate.address)) continue;
      if (candidates_.offer(candidate) == CandidateQueue::Offer::added &&
          proves_age(candidate.date_kind) && !candidates_.older(candidate.date)) {
        ++fresh;
      }
    }
    report_skipped();
    return fresh;
  }

  // Entries the queue left unopened as older, told as they come (the live progress shows them).
  void report_skipped() {
    const size_t skipped = candidates_.skipped_old();
    if (skipped > reported_skipped_) {
      c_.observer.notify(EntriesSkipped{skipped - reported_skipped_, c_.key});
      reported_skipped_ = skipped;
    }
  }

  enum class Freshness { recent, old, unknown };

  // Opens a block's top entries until one shows how fresh the block's column is: recent, old
  // (the top two both older than the cut-off), or unknown (not articles, or not fetched).
  Freshness probe(const std::vector<std::string>& addresses) {
    bool old = false;
    for (const std::string& address : addresses) {
      auto known = opened_.find(address);
      if (known == opened_.end()) {
        std::optional<Candidate> candidate = candidates_.take_address(address);
        if (!candidate || stopped() || !articles_left()) return Freshness::unknown;
        open_article(*candidate);
        known = opened_.find(address);
        if (known == opened_.end()) return Freshness::unknown;
      }
      if (known->second == Freshness::recent) return Freshness::recent;
      if (known->second == Freshness::unknown) return Freshness::unknown;
      old = true;
    }
    return old ? Freshness::old : Freshness::unknown;
  }

  bool articles_left() const {
    return static_cast<long long>(result_.records.size()) < c_.settings.max_articles &&
           static_cast<long long>(figures_.articles_opened) < MAX_DETAIL_FETCH;
  }

  void open_articles() {
    while (articles_left()) {
      std::optional<Candidate> candidate = candidates_.take();
      report_skipped();
      if (!candidate) break;
      if (stopped()) return;
      // Listed as an entry first, then read as a column page: it is known already.
      if (columns_.was_read(candidate->address)) continue;
      open_article(*candidate);
    }
  }

  void open_article(const Candidate& candidate) {
    ++figures_.articles_opened;
    PageText page;
    try {
      page = c_.http.get_page(candidate.address);
    } catch (const FetchRefused&) {
      // Not asked for (robots.txt, a block): logged once for the host, not page by page.
      --figures_.articles_opened;
      opened_[candidate.address] = Freshness::unknown;
      candidates_.failed(candidate);
      return;
    } catch (const std::exception& failure) {
      c_.observer.notify(ArticleFailed{candidate.address, failure.what(), c_.key});
      opened_[candidate.address] = Freshness::unknown;
      candidates_.failed(candidate);
      return;
    }
    c_.observer.notify(ArticleRead{candidate.address, c_.key});
    const PageTree tree(std::move(page.text));
    ArticleReading reading = read_article(
        tree, {candidate.address, candidate.title, candidate.date}, ReadingRules::person);
    const PageOutline outline =
        outline_page(tree, {page.final_url, site_.whitelist_domains, year_anchor()});
    const RoleFinding role = role_of_page(tree, reading, outline, candidate.title);
    if (role.role != PageRole::article) {
      opened_[candidate.address] = Freshness::unknown;
      ++figures_.site_pages;
      c_.observer.notify(NotAnArticle{candidate.address, role.evidence, c_.key});
      // Nothing recent either: a list whose undated entries keep leading to such pages is left.
      candidates_.opened(candidate, true);
      // A list opened from another list still shows its dated entries.
      if (role.role == PageRole::list) {
        offer_candidates(
            leads_of(outline, {page.final_url, candidates_.first_recent(), false, &article_forms_})
                .candidates);
      }
      return;
    }
    const bool older = candidates_.older(reading.date);
    note_site_date(reading.date);
    candidates_.set_year_anchor(year_anchor());
    candidates_.opened(candidate, older);
    opened_[candidate.address] = older ? Freshness::old : Freshness::recent;
    if (older) return;
    article_forms_.insert(address_form(candidate.address));
    offer_neighbours(tree, outline, page.final_url, reading.date);
    // Every address is opened once; the same article under two addresses is one row.
    if (!reading.date.empty() &&
        !recorded_titles_.insert(title_key(reading.title) + "\x1f" + reading.date).second) {
      return;
    }
    // A stop leaves the count empty; the run ends at the next test. A site whose display
    // calls keep failing is not asked again: the next call would fail alike.
    if (c_.settings.script_counts && reading.view_count.empty() && !c_.stop.stop_requested() &&
        count_failures_ < COUNT_FAILURES_IN_A_ROW) {
      if (std::optional<ScriptCountFailure> failure =
              ScriptCountReader(c_.http, c_.script_counts).fill(tree, candidate.address, reading)) {
        c_.observer.notify(
            ScriptCountFailed{candidate.address, failure->call_url, failure->problem, c_.key});
        ++count_failures_;
      } else if (!reading.view_count.empty()) {
        count_failures_ = 0;
      }
    }
    result_.records.push_back(
        make_article_record(c_.school_name, site_, candidate.address, reading));
  }

  // The newest full date the site has shown (its lists, its articles), to place a month and day
  // shown alone.
  void note_site_date(const std::string& date) {
    if (date > site_newest_ && date <= today_) site_newest_ = date;
  }

  void note_site_dates(const PageOutline& outline) {
    for (const OutlineEntry& entry : outline.entries) {
      if (entry.date_kind == ListDate::shown || entry.date_kind == ListDate::address) {
        note_site_date(entry.date);
      }
    }
  }

  // The year of a month and day shown alone is today's, unless the site has shown nothing from
  // the last year: then it is the year of the site's newest date.
  std::string year_anchor() const {
    const std::optional<long> behind = days_between(site_newest_, today_);
    return behind && *behind > DAYS_IN_A_YEAR ? site_newest_ : today_;
  }

  // The articles next to a recent one in its column, and the dated entries its page lists
  // ("最新文章" beside the article).
  void offer_neighbours(const PageTree& tree, const PageOutline& outline,
                        const std::string& address, const std::string& date) {
    std::vector<Candidate> found;
    for (NeighbourLink& link : neighbour_links(tree, address, site_.whitelist_domains)) {
      // The first or last article of a column may lead to the column or the home page instead.
      if (!looks_like_article(link.address, &article_forms_)) continue;
      found.push_back({std::move(link.address), std::move(link.title), date,
                       date.empty() ? ListDate::none : ListDate::guessed, "", 0});
    }
    for (Candidate& listed :
         leads_of(outline, {address, candidates_.first_recent(), false, &article_forms_})
             .candidates) {
      if (listed.date_kind == ListDate::shown) found.push_back(std::move(listed));
    }
    offer_candidates(found);
  }

  const CrawlContext& c_;
  // The source, whose hosts may grow by the home page's other name (see on_site_after_redirect).
  SourceDefinition site_;
  CandidateQueue candidates_;
  ColumnQueue columns_;
  std::unordered_set<std::string> article_forms_;
  std::unordered_map<std::string, Freshness> opened_;  // articles opened so far
  std::unordered_set<std::string> recorded_titles_;    // title key and date
  std::string today_;
  std::string site_newest_;
  int count_failures_ = 0;       // display calls in a row that gave no count
  size_t reported_skipped_ = 0;  // entries skipped as older, told so far
  size_t pages_asked_ = 0;       // column pages fetched or failed
  CrawlFigures figures_;
  CrawlResult result_;
};

}  // namespace

CrawlResult crawl_site(const CrawlContext& context) {
  return SiteCrawl(context).run();
}

}  // namespace quorvane
