/*
 * Downloads one address into memory with a libcurl handle made for that single call, and hands
 * back the body or a readable reason for failure. The address is checked first; then the handle
 * gets its limits and a TransferWatch, whose callbacks gather the body and can stop the transfer
 * early. Afterwards the watch's flags, curl's result and the HTTP status are read in that order,
 * and the first to tell of a failure supplies the text.
 */
#include "engine/fetch/issuer_download.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "engine/fetch/curl_failure_text.h"
#include "engine/fetch/fetch_address.h"
#include "engine/fetch/transfer_watch.h"

namespace quorvane {

namespace {

struct HandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

IssuerDownload download_issuer(const std::string& url, const HttpOptions& options) {
  try {
    check_fetch_address(url);
  } catch (const FetchError& refused) {
    return {{}, refused.what()};
  }
  const std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
  if (!handle) return {{}, "HTTP 库初始化失败"};
  std::unique_ptr<curl_slist, ListDeleter> resolve;
  for (const std::string& entry : options.resolve) {
    curl_slist* grown = curl_slist_append(resolve.get(), entry.c_str());
    if (!grown) return {{}, "HTTP 库初始化失败：内存不足"};
    // curl_slist_append returns the head of the list, which from the second entry on is the
    // pointer `resolve` already owns. Letting go of it first keeps reset() from freeing the very
    // list it is given.
    resolve.release();
    resolve.reset(grown);
  }
  TransferWatch watch(std::chrono::seconds(options.timeout_seconds), options.max_body_bytes);
  char error_buffer[CURL_ERROR_SIZE] = {};
  const std::string request_url = request_form(url);
  const std::string agent(USER_AGENT);
  CURL* h = handle.get();
  // The same limits as a page; a setting this libcurl refuses shows up as the transfer's failure.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_URL, request_url.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, options.max_redirects);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.timeout_seconds));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  if (!options.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file.c_str());
  if (resolve) curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());
  watch.attach(h);
  watch.begin();
  const CURLcode result = curl_easy_perform(h);

  const TransferLimits limits{options.timeout_seconds, options.max_redirects,
                              options.max_body_bytes};
  // A transfer stopped by the watch also comes back as a curl error, a general one about a
  // callback or a write, so the flags are read before `result` to name the real cause.
  if (watch.stalled()) return {{}, stalled_text(limits)};
  if (watch.body_too_large()) return {{}, body_too_large_text(limits)};
  if (result != CURLE_OK) return {{}, curl_failure_text(result, error_buffer, limits)};
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Redirects have been followed by now, so this is the final status. Even another success, such
  // as 204, counts as a failure here.
  if (status != 200) return {{}, http_status_text(status)};
  return {watch.take_body(), {}};
}

}  // namespace quorvane
