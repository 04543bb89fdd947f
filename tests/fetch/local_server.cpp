#include "local_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvane::testing {

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

LocalServer::LocalServer(const std::string& cert_file, const std::string& key_file)
    : server_(std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str())),
      scheme_("https") {}

void LocalServer::start() {
  if (!server_->is_valid()) throw std::runtime_error("test server could not be set up");
  // Short keep-alive so that stopping never waits long for an idle client connection.
  server_->set_keep_alive_timeout(1);
  server_->set_keep_alive_max_count(100000);
  server_->set_tcp_nodelay(true);
  // Binding happens on the caller's thread, so port_ is set and a bind error can still be thrown
  // to the test; only the serving loop moves to the new thread.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server could not bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LocalServer::~LocalServer() {
  // Must come before the join: a handler sleeping in pause() sees the flag within about 20 ms
  // instead of holding up the thread for its full duration.
  stopping_ = true;
  server_->stop();
  // Not joinable if start() was never called or threw before creating the thread.
  if (thread_.joinable()) thread_.join();
}

std::string LocalServer::url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool LocalServer::pause(std::chrono::milliseconds duration) const {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !stopping_;
}

SilentListener::SilentListener(bool fill_queue) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("socket() failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname() below reads back which one.
  address.sin_port = 0;
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, fill_queue ? 0 : 16) != 0) {
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (!fill_queue) return;
  // Nobody accepts, so a few connections fill the queue and later handshakes get no answer.
  for (int& filler : fillers_) {
    // Non-blocking, so connect() returns at once even when the queue is already full.
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ::fcntl(filler, F_SETFL, O_NONBLOCK);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The connects above do not wait for their handshakes, so this gives them time to occupy the
  // queue before a test connects.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

SilentListener::~SilentListener() {
  for (int filler : fillers_) {
    if (filler >= 0) ::close(filler);
  }
  if (socket_ >= 0) ::close(socket_);
}

std::string read_test_file(const std::string& relative_path) {
  const std::string path = std::string(QUORVANE_TEST_DATA) + "/" + relative_path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read test file " << path;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace quorvane::testing
