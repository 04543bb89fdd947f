// Fetching one issuer certificate named by a certificate's caIssuers address: the bytes as served,
// with the limits of a page (time-outs, redirects, size cap, trusted certificates, pinned hosts).
#pragma once

#include <string>

#include "engine/fetch/issuer_cache.h"
#include "engine/fetch/simple_http.h"

namespace quorvane {

// Never throws: a failure is told in IssuerDownload::failure.
IssuerDownload download_issuer(const std::string& url, const HttpOptions& options);

}  // namespace quorvane
