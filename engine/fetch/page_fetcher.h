// What the crawler and the discovery need of a page fetcher: one address in, decoded text out;
// and, for the counts that a page's own script shows, one plain request as that script sends it.
// SimpleHttp is the real one; tests hand in fakes.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// What kind of failure a fetch met, for whoever decides what to try next.
enum class FetchFailure {
  other,
  // No connection, or no TLS session agreed on it (refused, reset, "wrong version number"):
  // the server never answered. A browser tries plain HTTP after such an HTTPS failure.
  connection,
  // The server's certificate failed verification: an answer, never a reason to downgrade.
  certificate,
  // The server answered with an error status (HttpStatusError).
  http_status,
};

// A page could not be fetched. what() is a short readable text that callers put after " | "
// in their log lines.
class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  FetchError(const std::string& text, FetchFailure kind) : std::runtime_error(text), kind_(kind) {}
  FetchFailure kind() const { return kind_; }

 private:
  FetchFailure kind_ = FetchFailure::other;
};

// The server answered 400 to 599: what it said, so that a caller can tell a request to wait
// (Retry-After) or a firewall's page from a plain failure.
class HttpStatusError : public FetchError {
 public:
  HttpStatusError(const std::string& text, long status, std::string body, std::string retry_after)
      : FetchError(text, FetchFailure::http_status),
        status_(status),
        body_(std::move(body)),
        retry_after_(std::move(retry_after)) {}
  long status() const { return status_; }
  // Decoded as a page's body is.
  const std::string& body() const { return body_; }
  // The Retry-After header's value; "" when absent.
  const std::string& retry_after() const { return retry_after_; }

 private:
  long status_;
  std::string body_;
  std::string retry_after_;
};

// A page the tool chose not to ask for: the site's robots.txt keeps it out, or its host blocked
// the tool earlier in the run. The reason was logged once, when it was first met, so callers
// pass such a page over without a log line of its own.
class FetchRefused : public FetchError {
 public:
  using FetchError::FetchError;
};

enum class RequestMethod { get, post };

// One request as a page's script makes it (an XMLHttpRequest to the page's own site): an empty
// body for a POST, the page as referrer, and no redirect followed, so that the request never
// leaves the address it names.
struct ScriptRequest {
  RequestMethod method = RequestMethod::get;
  std::string url;
  std::string referer;  // the page that makes the call; "" for none
};

// Whatever the server answered, any status included: the caller judges the reply.
struct ScriptReply {
  long status = 0;
  std::string content_type;  // "" when absent
  std::string text;          // the body, decoded as a page's body is
};

// A page with the address it finally came from, after any redirects: the address a browser
// resolves the page's links against.
struct PageText {
  std::string text;
  std::string final_url;
};

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // The decoded body of the final response. Throws FetchError on any failure.
  virtual std::string get(const std::string& url) = 0;
  // The same, with the final address. A fetcher that cannot tell gives the address asked for.
  virtual PageText get_page(const std::string& url) { return {get(url), url}; }
  // Sends one request with the same cookies, time-outs and size cap as get(). Throws
  // FetchError when no reply came (address refused, connection, time-out, size cap).
  virtual ScriptReply send(const ScriptRequest& request) = 0;
};

}  // namespace quorvane
