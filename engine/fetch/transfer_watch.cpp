/*
 * Collects a transfer's body through libcurl callbacks and stops the transfer when it sits idle
 * too long or its body outgrows the cap. attach hands the handle a pointer to this object, which
 * must therefore not move or die while transfers run; begin must precede each transfer to clear
 * what the last one left. The callbacks share the time of last activity, and leave flags that tell
 * the caller why a transfer was stopped.
 */
#include "engine/fetch/transfer_watch.h"

#include <string_view>

namespace quorvane {

TransferWatch::TransferWatch(std::chrono::milliseconds wait_limit, std::size_t max_body_bytes)
    : wait_limit_(wait_limit), max_body_bytes_(max_body_bytes) {}

void TransferWatch::attach(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TransferWatch::on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TransferWatch::on_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
  // libcurl calls the progress function only with NOPROGRESS off. It keeps calling while no data
  // moves, which is what allows a stall to be noticed at all.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TransferWatch::on_progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
#if LIBCURL_VERSION_NUM >= 0x075000  // 7.80: told when the connection is ready
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &TransferWatch::on_connected);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, this);
#endif
}

void TransferWatch::begin() {
  body_.clear();
  last_download_ = 0;
  last_upload_ = 0;
#if LIBCURL_VERSION_NUM >= 0x075000
  connected_ = false;
#else
  // Without the callback that reports a ready connection, the idle limit applies from the start,
  // connecting included.
  connected_ = true;
#endif
  stalled_ = false;
  body_too_large_ = false;
  touch();
}

size_t TransferWatch::on_body(char* data, size_t size, size_t count, void* self) {
  auto& watch = *static_cast<TransferWatch*>(self);
  const size_t bytes = size * count;
  watch.touch();
  // The body never exceeds the cap, so the subtraction cannot wrap, whereas adding the sizes
  // might. With a cap of 10 and 8 bytes held, 2 more fit and 3 end the transfer.
  if (bytes > watch.max_body_bytes_ - watch.body_.size()) {
    watch.body_too_large_ = true;
    return 0;  // a short write ends the transfer
  }
  watch.body_.append(data, bytes);
  return bytes;
}

size_t TransferWatch::on_header(char* data, size_t size, size_t count, void* self) {
  auto& watch = *static_cast<TransferWatch*>(self);
  const size_t bytes = size * count;
  watch.touch();
  // A status line starts a new response (after a redirect or an interim 1xx): only the final
  // response's body is kept.
  if (std::string_view(data, bytes).starts_with("HTTP/")) watch.body_.clear();
  return bytes;
}

int TransferWatch::on_progress(void* self, curl_off_t, curl_off_t download_now, curl_off_t,
                               curl_off_t upload_now) {
  auto& watch = *static_cast<TransferWatch*>(self);
  if (download_now != watch.last_download_ || upload_now != watch.last_upload_) {
    watch.last_download_ = download_now;
    watch.last_upload_ = upload_now;
    watch.touch();
    return 0;
  }
  // Until the connection is ready, silence is not held against the server here;
  // CURLOPT_CONNECTTIMEOUT, set by the callers, limits that phase.
  if (watch.connected_ && Clock::now() - watch.last_activity_ > watch.wait_limit_) {
    watch.stalled_ = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

int TransferWatch::on_connected(void* self, char*, char*, int, int) {
  auto& watch = *static_cast<TransferWatch*>(self);
  watch.connected_ = true;
  // The idle time starts afresh here, so a slow connect does not use up the first wait for data.
  watch.touch();
  return 0;  // CURL_PREREQFUNC_OK
}

}  // namespace quorvane
