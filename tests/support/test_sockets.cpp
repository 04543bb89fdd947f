/*
 * Opens plain TCP sockets for tests that need an unshared port or a peer that accepts nothing. A
 * SilentListener binds a loopback port picked by the system and listens; on request it then starts
 * eight connections to itself to occupy the queue. They stay open until the destructor closes
 * them, followed by the listener.
 */
#include "test_sockets.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <stdexcept>
#include <thread>

namespace quorvane::testing {

namespace {

void close_socket(socket_t sock) {
#ifdef _WIN32
  closesocket(sock);
#else
  ::close(sock);
#endif
}

void make_non_blocking(socket_t sock) {
#ifdef _WIN32
  u_long on = 1;
  ioctlsocket(sock, FIONBIO, &on);
#else
  ::fcntl(sock, F_SETFL, O_NONBLOCK);
#endif
}

}  // namespace

void refuse_port_sharing(socket_t sock) {
#ifdef _WIN32
  // Windows: exclusive use is the closest match of "reuse the address, never share it".
  BOOL yes = TRUE;
  setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
             sizeof yes);
#else
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#ifdef SO_REUSEPORT
  int no = 0;
  setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &no, sizeof no);
#endif
#endif
}

SilentListener::SilentListener(bool fill_queue) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ == INVALID_SOCKET) throw std::runtime_error("socket() failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; getsockname() below reads back which one it gave.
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
  for (socket_t& filler : fillers_) {
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // Must come before connect(): a handshake that gets no answer would otherwise block the
    // constructor.
    make_non_blocking(filler);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The non-blocking connect() calls return before their handshakes are done; the pause lets them
  // settle, so that the caller's connection meets a queue already full.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

SilentListener::~SilentListener() {
  for (socket_t filler : fillers_) {
    if (filler != INVALID_SOCKET) close_socket(filler);
  }
  if (socket_ != INVALID_SOCKET) close_socket(socket_);
}

}  // namespace quorvane::testing
