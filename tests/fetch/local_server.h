// An HTTP or HTTPS server on an ephemeral 127.0.0.1 port inside the test process.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace quorvane::testing {

class LocalServer {
 public:
  LocalServer();
  // HTTPS with the given PEM certificate and key.
  LocalServer(const std::string& cert_file, const std::string& key_file);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Register routes here before start().
  httplib::Server& routes() { return *server_; }
  // Binds, listens and serves on a thread.
  void start();

  int port() const { return port_; }
  // "http://127.0.0.1:{port}{path}" (https for a TLS server).
  std::string url(std::string_view path) const;

  // Sleeps in short steps so that stopping the server is not held up; false once stopping.
  bool pause(std::chrono::milliseconds duration) const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
};

// A bare listening socket on 127.0.0.1 that never accepts or answers anything.
class SilentListener {
 public:
  // `fill_queue`: make the accept queue full, so that a new connection cannot be set up.
  explicit SilentListener(bool fill_queue);
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int fillers_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int port_ = -1;
};

// The file's bytes; the test fails when it cannot be read.
std::string read_test_file(const std::string& relative_path);

}  // namespace quorvane::testing
