// The real page fetcher: one long-lived HTTP(S) client with an in-memory cookie store, the
// browser User-Agent, per-wait time-outs and certificate checks. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/fetch/body_decoder.h"
#include "engine/fetch/issuer_cache.h"
#include "engine/fetch/page_fetcher.h"

namespace quorvane {

struct HttpOptions {
  // Seconds allowed for connecting, and for each wait for data (not for the whole transfer).
  int timeout_seconds = TIMEOUT;
  // More redirects than this in one request is a failure (a loop never ends otherwise).
  long max_redirects = 30;
  // Largest body kept, counted after decompression; a larger one is a failure.
  std::size_t max_body_bytes = std::size_t{20} << 20;
  // PEM file of certificates to trust, used like curl's --cacert (in place of the default
  // bundle). Empty: the platform's default trust.
  std::string ca_file;
  // "HOST:PORT:ADDRESS" entries that pin a host name to an address (curl's --resolve).
  std::vector<std::string> resolve;
  // The issuer certificates fetched to complete certificate chains: one cache for all the
  // clients of a run, so that each address is asked once in the run. Null: the client keeps
  // its own.
  std::shared_ptr<IssuerCache> issuers;
};

// A fetched page with what the command line shows about it.
struct FetchedPage {
  long status = 0;
  std::string final_url;
  std::string content_type;  // as the final response sent it; "" when absent
  std::string retry_after;   // the final response's Retry-After header; "" when absent
  DecodedBody body;
};

// Counters since construction; cheap enough to keep always.
struct FetchStats {
  long requests = 0;
  long failures = 0;
  long connections_opened = 0;  // new connections; a reused one does not count
  long long body_bytes = 0;     // after decompression: pages fetched, and every script reply
};

class SimpleHttp : public PageFetcher {
 public:
  // Sends nothing. Throws std::invalid_argument for a malformed `resolve` entry and
  // FetchError when the HTTP library cannot be set up.
  SimpleHttp();
  explicit SimpleHttp(HttpOptions options);
  ~SimpleHttp() override;
  SimpleHttp(const SimpleHttp&) = delete;
  SimpleHttp& operator=(const SimpleHttp&) = delete;

  // The decoded body of the final response of an http or https address. Throws FetchError.
  std::string get(const std::string& url) override;
  PageText get_page(const std::string& url) override;
  // The same, with status, final address and the encoding chosen.
  FetchedPage fetch(const std::string& url);
  // One request without following redirects; any status is a reply. Throws FetchError.
  ScriptReply send(const ScriptRequest& request) override;

  const FetchStats& stats() const;
  // The cache of issuer certificates this client completes chains with, for other clients of
  // the same run to share.
  std::shared_ptr<IssuerCache> issuers() const;

 private:
  class Session;
  std::unique_ptr<Session> session_;
};

// True for "HOST:PORT:ADDRESS" with a non-empty host, a decimal port and a non-empty address.
bool is_resolve_entry(const std::string& entry);

}  // namespace quorvane
