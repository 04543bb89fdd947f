// The fetcher one source's crawl sees: the run's fetcher behind the manners a browser-like
// visitor keeps. It reads each host's robots.txt once and does not ask for the pages it keeps
// out (when the run obeys it), keeps the pause a host asked for between requests, waits once
// when a server answers 429 or 503 with Retry-After, and stops asking a host that answered with
// a web firewall's block or challenge page. It never runs a page's script, never tries to pass a
// challenge and never changes the user-agent.
#pragma once

#include <exception>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/fetch/page_fetcher.h"
#include "engine/run/host_manners.h"
#include "engine/run/run_notice.h"
#include "engine/run/run_settings.h"

namespace quorvane {

class PoliteFetcher : public PageFetcher {
 public:
  // Everything handed in must outlive the fetcher.
  PoliteFetcher(PageFetcher& inner, HostManners& manners, RunObserver& observer,
                const std::stop_token& stop, const RunSettings& settings, SourceKey key);

  std::string get(const std::string& url) override;
  PageText get_page(const std::string& url) override;
  ScriptReply send(const ScriptRequest& request) override;

  // The start address of a source whose https:// was assumed: the address itself when its page
  // answers (or fails in any other way), else the same address over plain HTTP when HTTPS found
  // no server to talk TLS with and HTTP answers (told as SchemeDowngraded). The outcome fetched
  // on the way is kept for the crawl's first request of the returned address: no page is asked
  // for twice.
  std::string settle_start(const std::string& https_url);

  // The status a host of this crawl blocked the tool with, when one did.
  std::optional<long> blocked_with() const { return blocked_with_; }
  // The robots.txt line that kept `url` out, when this fetcher refused it for that reason.
  std::optional<std::string> kept_out_by(const std::string& url) const;

 private:
  template <class Result, class Call>
  Result politely(const std::string& url, Call&& call);
  void refuse_if_blocked(const std::string& host);
  void refuse_if_kept_out(const std::string& url, const std::string& host);
  RobotsRules read_robots(const std::string& origin, const std::string& host);
  [[noreturn]] void refuse_blocked(const std::string& host, long status);
  // Waits for the host's turn; throws FetchRefused when a stop comes first.
  void wait_turn(const std::string& host);

  PageFetcher& inner_;
  HostManners& manners_;
  RunObserver& observer_;
  const std::stop_token& stop_;
  const RunSettings& settings_;
  SourceKey key_;
  std::optional<long> blocked_with_;
  std::optional<std::pair<std::string, std::string>> kept_out_;  // first address refused, line

  // The outcome of settle_start, kept for the first request of its address.
  struct Settled {
    std::string url;
    std::optional<PageText> page;
    std::exception_ptr failure;
  };
  std::optional<Settled> settled_;
};

// "scheme://host:port" of an address, lower-cased: whose robots.txt applies.
std::string origin_of(const std::string& url);

}  // namespace quorvane
