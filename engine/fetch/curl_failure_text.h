// Short readable texts for failed transfers; they end up after " | " in log lines.
#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/fetch/page_fetcher.h"

namespace quorvane {

struct TransferLimits {
  int timeout_seconds;
  long max_redirects;
  std::size_t max_body_bytes;
};

// `detail` is curl's error buffer for this transfer (may be empty).
std::string curl_failure_text(CURLcode code, const std::string& detail,
                              const TransferLimits& limits);

// Which kind of failure a transfer result is (connection, certificate or other).
FetchFailure failure_kind(CURLcode code);

std::string stalled_text(const TransferLimits& limits);
std::string body_too_large_text(const TransferLimits& limits);
std::string http_status_text(long status);

}  // namespace quorvane
