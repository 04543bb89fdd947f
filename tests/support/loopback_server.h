// One HTTP or HTTPS server on 127.0.0.1 for every test and benchmark that needs a web: routes
// registered by the caller, and a table of fixture pages served by Host header and target, so
// that addresses can carry real-looking host names mapped to 127.0.0.1 (curl's --resolve).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvane::testing {

struct FixturePage {
  FixturePage() = default;
  FixturePage(int page_status, std::string page_body,
              std::string page_type = "text/html; charset=utf-8", std::string redirect_to = "")
      : status(page_status),
        body(std::move(page_body)),
        content_type(std::move(page_type)),
        location(std::move(redirect_to)) {}
  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=utf-8";
  std::string location;  // for redirects
};

class LoopbackServer {
 public:
  // Plain HTTP.
  LoopbackServer();
  // HTTPS with the given PEM certificate and key.
  LoopbackServer(const std::string& cert_file, const std::string& key_file);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Routes registered here before start() come before the page table.
  httplib::Server& routes() { return *server_; }
  // A page of the table; `target` is the path with its query, exactly as a client sends it.
  // Requests that match no route and no page get 404.
  void add(const std::string& host, const std::string& target, FixturePage page);

  // Listens on 127.0.0.1 at `port` (0: any free port), serves on a thread and returns the port.
  // A fixed port is retried for a while: another test process may hold it briefly.
  int start(int port = 0);
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:{port}{path}" (https for a TLS server).
  std::string url(std::string_view path) const;
  // Sleeps in short steps so that stopping the server is not held up; false once stopping.
  bool pause(std::chrono::milliseconds duration) const;
  // Every request so far as host + target, in arrival order (routes and pages alike).
  std::vector<std::string> requests();

 private:
  void serve_page(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, FixturePage> pages_;
  std::vector<std::string> requests_;
};

// The host of a request without its port.
std::string request_host(const httplib::Request& request);

}  // namespace quorvane::testing
