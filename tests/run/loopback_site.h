// A loopback HTTP or HTTPS server that hosts several fixture sites by Host header, so that
// addresses can carry real-looking host names mapped to 127.0.0.1 (curl's --resolve).
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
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

class LoopbackSite {
 public:
  // HTTPS when a certificate and key are given, plain HTTP otherwise.
  explicit LoopbackSite(const std::string& cert_file = "", const std::string& key_file = "") {
    if (cert_file.empty()) {
      server_ = std::make_unique<httplib::Server>();
    } else {
      server_ = std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str());
    }
    // Without SO_REUSEPORT, which the library sets by itself: a second server on the same fixed
    // port must fail to bind instead of silently sharing its connections.
    server_->set_socket_options([](socket_t sock) {
      int yes = 1, no = 0;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#ifdef SO_REUSEPORT
      setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &no, sizeof no);
#endif
    });
    // Headers and body go out in separate writes; keep Nagle's algorithm from holding the body.
    server_->set_tcp_nodelay(true);
    server_->Get(".*",
                 [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
  }
  ~LoopbackSite() {
    stop();
  }
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  // Listens on 127.0.0.1 at `port` (0: any free port) and returns the port. A fixed port is
  // retried for a while: another test process of the same suite may hold it briefly.
  int start(int port = 0) {
    int bound = -1;
    if (port == 0) {
      bound = server_->bind_to_any_port("127.0.0.1");
    } else {
      for (int attempt = 0; attempt < 300 && bound < 0; ++attempt) {
        if (server_->bind_to_port("127.0.0.1", port)) {
          bound = port;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
    }
    if (bound <= 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) +
                               " (is another fixture server running?)");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return bound;
  }

  void stop() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }

  // `target` is the path with its query, exactly as a client sends it.
  void add(const std::string& host, const std::string& target, FixturePage page) {
    std::lock_guard lock(mutex_);
    pages_[host + target] = std::move(page);
  }

  // Every request so far as host + target, in arrival order.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    std::string host = req.get_header_value("Host");
    if (const size_t colon = host.find(':'); colon != std::string::npos) host.resize(colon);
    const std::string key = host + req.target;
    std::lock_guard lock(mutex_);
    requests_.push_back(key);
    const auto page = pages_.find(key);
    if (page == pages_.end()) {
      res.status = 404;
      res.set_content("<html><body>not found</body></html>", "text/html; charset=utf-8");
      return;
    }
    res.status = page->second.status;
    if (!page->second.location.empty()) res.set_header("Location", page->second.location);
    res.set_content(page->second.body, page->second.content_type.c_str());
    // One request per connection: on a kept-alive connection the client's next request waits
    // for a delayed acknowledgement (about 40 ms on loopback).
    res.set_header("Connection", "close");
  }

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, FixturePage> pages_;
  std::vector<std::string> requests_;
};

}  // namespace quorvane::testing
