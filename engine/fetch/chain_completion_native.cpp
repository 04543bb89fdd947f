// Without OpenSSL (the Windows build's libcurl uses Schannel): Windows' chain engine already
// fetches missing issuers from their caIssuers addresses, so nothing is installed, and the
// problem is read from libcurl's failure text.
#if !QUORVANE_OPENSSL_TLS

#include "engine/fetch/chain_completion.h"

namespace quorvane {

struct ChainCompletion::State {};

ChainCompletion::ChainCompletion(Download) {}

ChainCompletion::~ChainCompletion() = default;

CURLcode ChainCompletion::attach(CURL*) {
  return CURLE_OK;
}

void ChainCompletion::begin() {}

CertificateFailure ChainCompletion::failure(const std::string& curl_detail) const {
  return {certificate_problem_in_text(curl_detail), {}};
}

}  // namespace quorvane

#endif  // !QUORVANE_OPENSSL_TLS
