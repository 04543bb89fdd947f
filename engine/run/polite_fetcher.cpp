#include "engine/run/polite_fetcher.h"

#include <chrono>
#include <cmath>

#include "engine/core/ascii_case.h"
#include "engine/core/settings.h"
#include "engine/core/unicode_text.h"
#include "engine/fetch/retry_after.h"
#include "engine/page/block_page.h"
#include "engine/run/crawl_records.h"

namespace quorvane {

namespace {

// "host:port" as written (lower-cased, without user info): the server a pause or a block is
// kept for.
std::string authority_of(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return {};
  std::string authority = url.substr(start + 3, url.find_first_of("/?#", start + 3) - start - 3);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  return ascii_lower(authority);
}

const std::string& text_of(const std::string& text) {
  return text;
}

const std::string& text_of(const PageText& page) {
  return page.text;
}

// What a robots.txt answer looks like when the site sends a page instead (its home page or a
// "not found" page with status 200).
bool looks_like_html(const std::string& text) {
  const std::string start = ascii_lower(trim_space(std::string_view(text).substr(0, 512)));
  return start.starts_with('<');
}

std::chrono::milliseconds whole_seconds(long long seconds) {
  return std::chrono::seconds(seconds);
}

}  // namespace

std::string origin_of(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return {};
  return ascii_lower(url.substr(0, start)) + "://" + authority_of(url);
}

PoliteFetcher::PoliteFetcher(PageFetcher& inner, HostManners& manners, RunObserver& observer,
                             const std::stop_token& stop, const RunSettings& settings,
                             SourceKey key)
    : inner_(inner),
      manners_(manners),
      observer_(observer),
      stop_(stop),
      settings_(settings),
      key_(key) {}

std::string PoliteFetcher::get(const std::string& url) {
  if (settled_ && settled_->url == url) return std::move(get_page(url).text);
  return politely<std::string>(url,
                               [this](const std::string& address) { return inner_.get(address); });
}

PageText PoliteFetcher::get_page(const std::string& url) {
  if (settled_ && settled_->url == url) {
    Settled settled = std::move(*settled_);
    settled_.reset();
    if (settled.failure) std::rethrow_exception(settled.failure);
    return std::move(*settled.page);
  }
  return politely<PageText>(
      url, [this](const std::string& address) { return inner_.get_page(address); });
}

ScriptReply PoliteFetcher::send(const ScriptRequest& request) {
  const std::string host = authority_of(request.url);
  refuse_if_blocked(host);
  if (settings_.obey_robots) refuse_if_kept_out(request.url, host);
  wait_turn(host);
  try {
    ScriptReply reply = inner_.send(request);
    manners_.request_ended(host);
    return reply;
  } catch (const FetchError&) {
    manners_.request_ended(host);
    throw;
  }
}

template <class Result, class Call>
Result PoliteFetcher::politely(const std::string& url, Call&& call) {
  const std::string host = authority_of(url);
  refuse_if_blocked(host);
  if (settings_.obey_robots) refuse_if_kept_out(url, host);
  for (bool retried = false;; retried = true) {
    wait_turn(host);
    try {
      Result result = call(url);
      manners_.request_ended(host);
      if (is_block_page(text_of(result))) refuse_blocked(host, 200);
      return result;
    } catch (const HttpStatusError& answer) {
      manners_.request_ended(host);
      if (is_block_answer(answer.status(), answer.body())) refuse_blocked(host, answer.status());
      const bool may_wait = answer.status() == 429 || answer.status() == 503;
      const std::optional<std::chrono::seconds> asked =
          may_wait && !retried
              ? retry_after_wait(answer.retry_after(), std::chrono::system_clock::now())
              : std::nullopt;
      if (!asked) throw;
      const long long seconds =
          std::min<long long>(asked->count(), settings_.max_retry_wait_seconds);
      // The wait is the host's pause from now on: wait_turn keeps it, for this request too.
      manners_.keep_pause(host, whole_seconds(seconds));
      observer_.notify(RetryAfterWait{url, answer.status(), seconds, key_});
    } catch (const FetchRefused&) {
      throw;
    } catch (const FetchError&) {
      manners_.request_ended(host);
      throw;
    }
  }
}

void PoliteFetcher::wait_turn(const std::string& host) {
  // The crawl sees the stop at its next test, as after any fetch in progress.
  if (!manners_.wait_turn(host, stop_)) throw FetchRefused("采集已停止");
}

void PoliteFetcher::refuse_if_blocked(const std::string& host) {
  if (const std::optional<long> status = manners_.blocked_status(host)) {
    blocked_with_ = *status;
    throw FetchRefused(blocked_status_text(*status));
  }
}

void PoliteFetcher::refuse_blocked(const std::string& host, long status) {
  blocked_with_ = status;
  if (manners_.block(host, status)) observer_.notify(HostBlocked{host, status, key_});
  throw FetchRefused(blocked_status_text(status));
}

void PoliteFetcher::refuse_if_kept_out(const std::string& url, const std::string& host) {
  const std::string origin = origin_of(url);
  const RobotsRules& rules = manners_.robots(origin, [&] { return read_robots(origin, host); });
  const std::optional<std::string> line = rules.keeping_out(robots_path_of(url));
  if (!line) return;
  if (!kept_out_) kept_out_.emplace(url, *line);
  if (manners_.first_kept_out(host)) observer_.notify(RobotsKeptOut{host, url, *line, key_});
  throw FetchRefused("网站 robots.txt 不允许访问（" + *line + "）");
}

RobotsRules PoliteFetcher::read_robots(const std::string& origin, const std::string& host) {
  // After a stop nothing more is asked of a site, and the page waiting on these rules is not
  // asked either; the rules stay unread (an exception leaves the reading to a later caller).
  if (stop_.stop_requested() || !manners_.wait_turn(host, stop_)) {
    throw FetchRefused("采集已停止");
  }
  RobotsRules rules;
  try {
    const PageText file = inner_.get_page(origin + "/robots.txt");
    manners_.request_ended(host);
    if (file.text.size() > MAX_ROBOTS_BYTES || looks_like_html(file.text)) return {};
    rules = RobotsRules::parse(file.text, ROBOTS_AGENT_TOKEN);
  } catch (const FetchError&) {
    // A site without a readable robots.txt (404, an error, too large) sets no rules: the
    // common reading among crawlers, and what the site's owner expects.
    manners_.request_ended(host);
    return {};
  }
  if (const std::optional<double> asked = rules.crawl_delay(); asked && *asked > 0) {
    const long long kept =
        std::min(static_cast<long long>(std::ceil(*asked)), settings_.max_crawl_delay_seconds);
    manners_.keep_pause(host, whole_seconds(kept));
    observer_.notify(CrawlDelayKept{host, *asked, kept, key_});
  }
  return rules;
}

std::string PoliteFetcher::settle_start(const std::string& https_url) {
  try {
    settled_ = Settled{https_url, get_page(https_url), nullptr};
    return https_url;
  } catch (const FetchError& failure) {
    settled_ = Settled{https_url, std::nullopt, std::current_exception()};
    if (failure.kind() != FetchFailure::connection || !https_url.starts_with("https://")) {
      return https_url;
    }
  }
  const std::string http_url = "http://" + https_url.substr(8);
  try {
    PageText page = get_page(http_url);
    observer_.notify(SchemeDowngraded{http_url, key_});
    settled_ = Settled{http_url, std::move(page), nullptr};
    return http_url;
  } catch (const FetchError&) {
    // Plain HTTP failed too: the crawl meets the HTTPS failure, as it would have without the try.
    return https_url;
  }
}

std::optional<std::string> PoliteFetcher::kept_out_by(const std::string& url) const {
  if (kept_out_ && kept_out_->first == url) return kept_out_->second;
  return std::nullopt;
}

}  // namespace quorvane
