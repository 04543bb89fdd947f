/*
 * Builds the first client at once, so a failed setup shows in open() as a message and an empty
 * pointer, before a caller can start a run.
 */
#include "cli/run_http.h"

#include <cstdio>
#include <exception>

#include "engine/fetch/issuer_cache.h"

namespace quorvane::cli {

RunHttp::RunHttp(HttpOptions options)
    : options_(std::move(options)), first_(std::make_unique<SimpleHttp>(options_)) {}

std::unique_ptr<RunHttp> RunHttp::open(const RunOptions& options) {
  HttpOptions http;
  http.resolve = options.resolve;
  http.ca_file = options.ca_file;
  http.issuers = std::make_shared<IssuerCache>();
  try {
    return std::unique_ptr<RunHttp>(new RunHttp(std::move(http)));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane-cli: cannot set up the HTTP client: %s\n", failure.what());
    return nullptr;
  }
}

CollectionEngine::FetcherFactory RunHttp::factory() const {
  // Captures a copy of the options, so the factory does not depend on this object's lifetime,
  // while the copied `issuers` pointer still leads to the one cache.
  return [options = options_] { return std::make_unique<SimpleHttp>(options); };
}

}  // namespace quorvane::cli
