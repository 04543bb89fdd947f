#include "loopback_server.h"

#include <stdexcept>

#include "test_sockets.h"

namespace quorvane::testing {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
LoopbackServer::LoopbackServer(const std::string& cert_file, const std::string& key_file)
    : server_(std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str())),
      scheme_("https") {}
#else
// The Windows build's cpp-httplib has no OpenSSL: tests that need HTTPS are Linux-only there.
LoopbackServer::LoopbackServer(const std::string&, const std::string&) {
  throw std::runtime_error("no HTTPS test server in this build (cpp-httplib without OpenSSL)");
}
#endif

LoopbackServer::~LoopbackServer() {
  stop();
}

void LoopbackServer::add(const std::string& host, const std::string& target, FixturePage page) {
  std::lock_guard lock(mutex_);
  pages_[host + target] = std::move(page);
}

int LoopbackServer::start(int port) {
  if (!server_->is_valid()) throw std::runtime_error("test server could not be set up");
  server_->set_socket_options(&refuse_port_sharing);
  // Headers and body go out in separate writes; keep Nagle's algorithm from holding the body.
  server_->set_tcp_nodelay(true);
  // Short keep-alive so that stopping never waits long for an idle client connection.
  server_->set_keep_alive_timeout(1);
  server_->set_keep_alive_max_count(100000);
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request_host(request) + request.target);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // After the caller's routes: the page table answers whatever they leave.
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    serve_page(request, response);
  });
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
  port_ = bound;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop() that came before the loop runs would be lost, and join() would then wait forever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return bound;
}

void LoopbackServer::stop() {
  stopping_ = true;
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string LoopbackServer::url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool LoopbackServer::pause(std::chrono::milliseconds duration) const {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !stopping_;
}

std::vector<std::string> LoopbackServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::serve_page(const httplib::Request& request, httplib::Response& response) {
  const std::string key = request_host(request) + request.target;
  std::lock_guard lock(mutex_);
  const auto page = pages_.find(key);
  if (page == pages_.end()) {
    response.status = 404;
    response.set_content("<html><body>not found</body></html>", "text/html; charset=utf-8");
    return;
  }
  response.status = page->second.status;
  if (!page->second.location.empty()) response.set_header("Location", page->second.location);
  response.set_content(page->second.body, page->second.content_type.c_str());
  // One request per connection: on a kept-alive connection the client's next request waits
  // for a delayed acknowledgement (about 40 ms on loopback).
  response.set_header("Connection", "close");
}

std::string request_host(const httplib::Request& request) {
  std::string host = request.get_header_value("Host");
  if (const size_t colon = host.find(':'); colon != std::string::npos) host.resize(colon);
  return host;
}

}  // namespace quorvane::testing
