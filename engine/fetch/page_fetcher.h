// What the crawler and the discovery need of a page fetcher: one address in, decoded text out;
// and, for the counts that a page's own script shows, one plain request as that script sends it.
// SimpleHttp is the real one; tests hand in fakes.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// A page could not be fetched. what() is a short readable text that callers put after " | "
// in their log lines.
class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
