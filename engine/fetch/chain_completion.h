// The server certificate check beyond what libcurl does alone. A chain that the server sends
// without its intermediate certificates is completed as browsers do: the missing issuer is
// fetched from the address the certificate names (Authority Information Access, caIssuers), a
// few steps up at most, and the completed chain is verified against the trusted roots. A failed
// check says which problem it met.
//
// Built on OpenSSL (chain_completion_openssl.cpp). With Windows' own TLS (Schannel), the system's
// chain engine fetches missing issuers itself; there nothing is installed and the problem is read
// from libcurl's failure text (chain_completion_native.cpp).
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/fetch/certificate_failure_text.h"
#include "engine/fetch/issuer_cache.h"

namespace quorvane {

class ChainCompletion {
 public:
  // The bytes served at an issuer address (through the run's cache).
  using Download = std::function<IssuerDownload(const std::string& url)>;

  explicit ChainCompletion(Download download);
  ~ChainCompletion();
  ChainCompletion(const ChainCompletion&) = delete;
  ChainCompletion& operator=(const ChainCompletion&) = delete;

  // Installs the check for the handle's new connections. Once per handle; this object must
  // outlive the handle's transfers. Returns curl's answer to the option.
  CURLcode attach(CURL* handle);
  // Before each transfer: forgets what earlier checks found.
  void begin();
  // For a transfer that failed certificate verification with libcurl's text `curl_detail`.
  CertificateFailure failure(const std::string& curl_detail) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvane
