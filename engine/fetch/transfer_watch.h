// Per-request bookkeeping of one curl transfer: collects the body under a size cap and ends the
// transfer when a wait for data lasts longer than the limit. A plain low-speed limit would not
// do: it measures an average rate and kills a healthy server that sends a byte every few
// seconds.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace quorvane {

class TransferWatch {
 public:
  TransferWatch(std::chrono::milliseconds wait_limit, std::size_t max_body_bytes);

  // Points the handle's callbacks at this object; once per handle. The object must not move.
  void attach(CURL* handle);
  // Clears the state before each request.
  void begin();

  bool stalled() const { return stalled_; }
  bool body_too_large() const { return body_too_large_; }
  std::string take_body() { return std::move(body_); }

 private:
  using Clock = std::chrono::steady_clock;

  static size_t on_body(char* data, size_t size, size_t count, void* self);
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static int on_progress(void* self, curl_off_t download_total, curl_off_t download_now,
                         curl_off_t upload_total, curl_off_t upload_now);
  static int on_connected(void* self, char*, char*, int, int);

  void touch() { last_activity_ = Clock::now(); }

  std::chrono::milliseconds wait_limit_;
  std::size_t max_body_bytes_;
  std::string body_;
  Clock::time_point last_activity_;
  curl_off_t last_download_ = 0;
  curl_off_t last_upload_ = 0;
  // Until a connection is ready the connect time-out governs; the wait clock starts after it.
  bool connected_ = false;
  bool stalled_ = false;
  bool body_too_large_ = false;
};

}  // namespace quorvane
