// What the crawler and the discovery need of a page fetcher: one address in, decoded text out.
// SimpleHttp is the real one; tests hand in fakes.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// A page could not be fetched. what() is a short readable text that callers put after " | "
// in their log lines.
class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // The decoded body of the final response. Throws FetchError on any failure.
  virtual std::string get(const std::string& url) = 0;
};

}  // namespace quorvane
