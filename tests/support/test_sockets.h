// The raw socket calls of the test servers, in one place: they differ between Linux and Windows.
#pragma once

#include <httplib.h>

namespace quorvane::testing {

// Lets the address be reused at once, but never shared: a second server on the same fixed port
// must fail to bind instead of silently taking half of the connections.
void refuse_port_sharing(socket_t sock);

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
  socket_t socket_ = INVALID_SOCKET;
  socket_t fillers_[8] = {INVALID_SOCKET, INVALID_SOCKET, INVALID_SOCKET, INVALID_SOCKET,
                          INVALID_SOCKET, INVALID_SOCKET, INVALID_SOCKET, INVALID_SOCKET};
  int port_ = -1;
};

}  // namespace quorvane::testing
