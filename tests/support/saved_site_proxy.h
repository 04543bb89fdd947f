// A loopback HTTP proxy that serves saved copies of whole sites under their real host names: a
// program run with http_proxy=http://127.0.0.1:{port} crawls a saved site as it would crawl the
// site itself, without any network. Every request is recorded, so that a test can count what a
// crawl cost and check where it went.
//
// A request names its site in the absolute-form target a client sends to a proxy
// ("GET http://www.x.edu.cn/info/1.htm HTTP/1.1"). The path is percent-decoded, its query and
// fragment dropped, and looked up in the host's folder without regard to case; then with .htm and
// .html swapped; then as that folder's index.html or index.htm. Anything else is a 404, a host
// without a saved folder a 502, and CONNECT (a tunnel for https) a 403.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::testing {

struct ProxiedRequest {
  std::string method;  // "GET", "HEAD", "POST", "CONNECT", ...
  std::string host;    // lower case, without port; "" when the target named no host
  std::string target;  // the path with its query as sent; for CONNECT, "host:port"
};

class SavedSiteProxy {
 public:
  SavedSiteProxy();
  ~SavedSiteProxy();
  SavedSiteProxy(const SavedSiteProxy&) = delete;
  SavedSiteProxy& operator=(const SavedSiteProxy&) = delete;

  // Serves `folder` (the site's files under their paths) as `host`.
  void add_site(const std::string& host, const std::filesystem::path& folder);

  // Listens on 127.0.0.1 at a free port, serves on a thread and returns the port.
  int start();
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:{port}", the value of http_proxy.
  std::string url() const;

  // Every request so far, in arrival order.
  std::vector<ProxiedRequest> requests() const;
  // The requests that a host's site was asked to answer (CONNECT attempts left out): their
  // targets, in arrival order.
  std::vector<std::string> site_requests(const std::string& host) const;

  // The file that answers `target` on a saved host; nullopt for a 404 (or an unknown host).
  std::optional<std::filesystem::path> find(const std::string& host,
                                            const std::string& target) const;

 private:
  struct Site {
    std::map<std::string, std::filesystem::path> files;  // lower-case relative path -> file
  };

  void serve(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::map<std::string, Site> sites_;  // by lower-case host
  std::vector<ProxiedRequest> requests_;
};

}  // namespace quorvane::testing
