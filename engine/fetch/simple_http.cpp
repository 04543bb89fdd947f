/*
 * Fetches pages and script requests over one libcurl handle that lives as long as its SimpleHttp,
 * which merely forwards to the Session inside. A request goes through counted_perform, which keeps
 * the counters, to perform, which resets the per-transfer state, runs the handle and turns the
 * outcome into a FetchedPage or a FetchError. Page fetches then reject error statuses, while
 * script requests return them. Settings stay on the handle between transfers, so whatever one
 * request changes must be put back before the next.
 */
#include "engine/fetch/simple_http.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "engine/fetch/certificate_failure_text.h"
#include "engine/fetch/chain_completion.h"
#include "engine/fetch/curl_failure_text.h"
#include "engine/fetch/fetch_address.h"
#include "engine/fetch/issuer_download.h"
#include "engine/fetch/transfer_watch.h"
#include "engine/platform/utf8_path.h"

namespace quorvane {

namespace {

// curl_global_init runs once per process, however many clients are made. Its result is kept in a
// static, so after a failure each later client throws the same error instead of going on without
// the library.
void init_curl_once() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK) {
    throw FetchError(std::string("HTTP 库初始化失败：") + curl_easy_strerror(result));
  }
}

void set_or_throw(CURLcode result, const char* what) {
  if (result != CURLE_OK) {
    throw FetchError(std::string("HTTP 库不支持所需设置（") + what + "）：" +
                     curl_easy_strerror(result));
  }
}

HttpOptions checked(HttpOptions options) {
  if (options.timeout_seconds <= 0) throw std::invalid_argument("timeout must be positive");
  if (options.max_redirects < 0) throw std::invalid_argument("max redirects must not be negative");
  for (const std::string& entry : options.resolve) {
    if (!is_resolve_entry(entry)) {
      throw std::invalid_argument("resolve entry must be HOST:PORT:ADDRESS, got \"" + entry + "\"");
    }
  }
  // Opening the file here reports a wrong path at construction and by name, rather than as a
  // certificate failure on some later page.
  if (!options.ca_file.empty() && !std::ifstream(path_from_utf8(options.ca_file))) {
    throw std::invalid_argument("cannot read CA file " + options.ca_file);
  }
  if (!options.issuers) options.issuers = std::make_shared<IssuerCache>();
  return options;
}

TransferLimits limits_of(const HttpOptions& options) {
  return {options.timeout_seconds, options.max_redirects, options.max_body_bytes};
}

}  // namespace

// The one curl easy handle. Keeping it for the object's life keeps the cookie store and the
// open connections.
class SimpleHttp::Session {
 public:
  // The watch and the completion are set up from options_, which is therefore declared before
  // them. The callback captures `this` and runs during transfers; going through the cache means
  // that download_issuer, with its own handle, is called only when the cache has no answer yet.
  explicit Session(HttpOptions options)
      : options_(checked(std::move(options))),
        watch_(std::chrono::seconds(options_.timeout_seconds), options_.max_body_bytes),
        completion_([this](const std::string& url) {
          return options_.issuers->get(url, [&] { return download_issuer(url, options_); });
        }) {
    init_curl_once();
    handle_ = curl_easy_init();
    if (!handle_) throw FetchError("HTTP 库初始化失败");
    try {
      configure();
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the handle and the
      // list must be freed here.
      release();
      throw;
    }
  }

  ~Session() { release(); }

  FetchedPage fetch(const std::string& url) {
    FetchedPage page = counted_perform(url);
    if (page.status >= 400 && page.status <= 599) {
      // counted_perform returned normally, so this failure has not been counted yet. An error
      // page's bytes are left out of body_bytes because the throw comes before the addition.
      ++stats.failures;
      throw HttpStatusError(http_status_text(page.status), page.status, std::move(page.body.text),
                            std::move(page.retry_after));
    }
    stats.body_bytes += static_cast<long long>(page.body.text.size());
    return page;
  }

  ScriptReply send(const ScriptRequest& request) {
    // The handle's page settings come back whatever happens, so later pages are fetched as
    // always.
    struct Restore {
      // Being a destructor, this also runs when a setting or the transfer below throws. Setting
      // HTTPGET undoes a POST; without it the next page would be requested with POST as well.
      CURL* handle;
      ~Restore() {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_REFERER, static_cast<char*>(nullptr));
      }
    } restore{handle_};
    // A redirect answer comes back as the reply itself, with its 3xx status, since perform accepts
    // any status.
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L), "no redirects");
    if (request.method == RequestMethod::post) {
      set_or_throw(curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, ""), "empty POST body");
      set_or_throw(curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, 0L), "empty POST body");
    }
    if (!request.referer.empty()) {
      set_or_throw(curl_easy_setopt(handle_, CURLOPT_REFERER, request.referer.c_str()), "referer");
    }
    FetchedPage page = counted_perform(request.url);
    // Unlike in fetch, the bytes of a 4xx or 5xx reply count too, and such a reply adds nothing to
    // stats.failures.
    stats.body_bytes += static_cast<long long>(page.body.text.size());
    return {page.status, std::move(page.content_type), std::move(page.body.text)};
  }

  std::shared_ptr<IssuerCache> issuers() const { return options_.issuers; }

  FetchStats stats;

 private:
  void configure() {
    // Scheme limits first: nothing may be fetched over anything but http and https, redirects
    // included.
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
                 "redirect protocols");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, ""), "cookies");
    const std::string agent(USER_AGENT);
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_USERAGENT, agent.c_str()), "user agent");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, options_.max_redirects),
                 "redirect limit");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT,
                                  static_cast<long>(options_.timeout_seconds)),
                 "connect timeout");
    // Bodies larger than the cap are refused from Content-Length alone when the server sends it.
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_MAXFILESIZE_LARGE,
                                  static_cast<curl_off_t>(options_.max_body_bytes)),
                 "size limit");
    // Every encoding this libcurl can decode is offered; the body arrives decoded.
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, ""), "compression");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L), "no signals");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_buffer_), "error buffer");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L), "certificate check");
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L), "host name check");
    if (!options_.ca_file.empty()) {
      set_or_throw(curl_easy_setopt(handle_, CURLOPT_CAINFO, options_.ca_file.c_str()), "CA file");
    }
    for (const std::string& entry : options_.resolve) {
      curl_slist* grown = curl_slist_append(resolve_list_, entry.c_str());
      if (!grown) throw FetchError("HTTP 库初始化失败：内存不足");
      // The member is replaced only after a successful append, so when memory runs out the entries
      // so far still belong to resolve_list_ and release() frees them.
      resolve_list_ = grown;
    }
    if (resolve_list_) {
      set_or_throw(curl_easy_setopt(handle_, CURLOPT_RESOLVE, resolve_list_), "resolve");
    }
    // The handle now holds a pointer to watch_, so the Session must stay at one address for as
    // long as the handle is used.
    watch_.attach(handle_);
    set_or_throw(completion_.attach(handle_), "certificate chain completion");
  }

  FetchedPage counted_perform(const std::string& url) {
    // Counted before the attempt, so an address refused by check_fetch_address is both a request
    // and a failure, though nothing was sent.
    ++stats.requests;
    try {
      return perform(url);
    } catch (const FetchError&) {
      ++stats.failures;
      throw;
    }
  }

  // One transfer of the handle as it is set; any status is returned.
  FetchedPage perform(const std::string& url) {
    check_fetch_address(url);
    const std::string request_url = request_form(url);
    set_or_throw(curl_easy_setopt(handle_, CURLOPT_URL, request_url.c_str()), "address");
    // The buffer is shared by successive transfers; clearing it keeps an earlier error's text from
    // being reported for this one.
    error_buffer_[0] = '\0';
    watch_.begin();
    completion_.begin();
    const CURLcode result = curl_easy_perform(handle_);

    // Read before the result is judged, so that connections opened by a failed transfer are
    // counted as well.
    long new_connections = 0;
    curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &new_connections);
    stats.connections_opened += new_connections;

    const TransferLimits limits = limits_of(options_);
    // The watch's flags go first because its aborts also make `result` an error, and curl's own
    // text would not name the time-out or the size cap.
    if (watch_.stalled()) throw FetchError(stalled_text(limits));
    if (watch_.body_too_large()) throw FetchError(body_too_large_text(limits));
    // Split from the other curl errors to carry its own FetchFailure kind, and so that the text
    // can draw on what the chain completion learned during the transfer.
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
      throw FetchError(certificate_failure_text(completion_.failure(error_buffer_), error_buffer_),
                       FetchFailure::certificate);
    }
    if (result != CURLE_OK) {
      throw FetchError(curl_failure_text(result, error_buffer_, limits), failure_kind(result));
    }

    FetchedPage page;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &page.status);
    const char* content_type = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_CONTENT_TYPE, &content_type);
    // curl owns this string and may free it at the next transfer, so it is copied now; the pointer
    // stays null when the response had no Content-Type.
    if (content_type) page.content_type = content_type;
    const char* final_url = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &final_url);
    page.final_url = final_url ? final_url : request_url;
    page.retry_after = header_value("Retry-After");
    const std::string body = watch_.take_body();
    // The charset comes from the Content-Type header, so page.content_type has to be filled in
    // before this step.
    page.body = decode_body(body, charset_from_content_type(page.content_type));
    return page;
  }

  // A header of the last response of the transfer; "" when absent.
  std::string header_value(const char* name) {
    curl_header* header = nullptr;
    if (curl_easy_header(handle_, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header) {
      return {};
    }
    return header->value ? header->value : "";
  }

  void release() {
    // The handle goes first because it still refers to the list. Clearing both pointers makes a
    // second call do nothing, as both the constructor's catch and the destructor end up here.
    if (handle_) curl_easy_cleanup(handle_);
    handle_ = nullptr;
    curl_slist_free_all(resolve_list_);
    resolve_list_ = nullptr;
  }

  // Members are built in this order whatever the initialiser list says: options_ has to stay ahead
  // of watch_ and completion_.
  HttpOptions options_;
  TransferWatch watch_;
  ChainCompletion completion_;
  CURL* handle_ = nullptr;
  curl_slist* resolve_list_ = nullptr;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

SimpleHttp::SimpleHttp() : SimpleHttp(HttpOptions{}) {}

SimpleHttp::SimpleHttp(HttpOptions options)
    : session_(std::make_unique<Session>(std::move(options))) {}

SimpleHttp::~SimpleHttp() = default;

std::string SimpleHttp::get(const std::string& url) {
  return std::move(fetch(url).body.text);
}

PageText SimpleHttp::get_page(const std::string& url) {
  FetchedPage page = fetch(url);
  return {std::move(page.body.text), page.final_url.empty() ? url : std::move(page.final_url)};
}

FetchedPage SimpleHttp::fetch(const std::string& url) {
  return session_->fetch(url);
}

ScriptReply SimpleHttp::send(const ScriptRequest& request) {
  return session_->send(request);
}

const FetchStats& SimpleHttp::stats() const {
  return session_->stats;
}

std::shared_ptr<IssuerCache> SimpleHttp::issuers() const {
  return session_->issuers();
}

bool is_resolve_entry(const std::string& entry) {
  const size_t first = entry.find(':');
  if (first == std::string::npos || first == 0) return false;
  const size_t second = entry.find(':', first + 1);
  if (second == std::string::npos || second == first + 1 || second + 1 >= entry.size()) {
    return false;
  }
  for (size_t i = first + 1; i < second; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(entry[i]))) return false;
  }
  return true;
}

}  // namespace quorvane
