// The command's HTTP clients for a run: the first one, and one more for each source crawled in
// parallel, set up alike and sharing one cache of issuer certificates.
#pragma once

#include <memory>

#include "cli/run_options.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"

namespace quorvane::cli {

class RunHttp {
 public:
  // Prints why to standard error and returns nothing when the client cannot be set up.
  static std::unique_ptr<RunHttp> open(const RunOptions& options);

  PageFetcher& first() { return *first_; }
  CollectionEngine::FetcherFactory factory() const;

 private:
  explicit RunHttp(HttpOptions options);
  HttpOptions options_;
  std::unique_ptr<SimpleHttp> first_;
};

}  // namespace quorvane::cli
