// The issuer certificates fetched in a run to complete certificate chains, kept for the run and
// shared by every client of it: each address is asked once, however many pages and connections
// need it, and a failure is remembered as well as a success.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorvane {

struct IssuerDownload {
  std::string bytes;    // the body as served (DER, PEM or PKCS#7)
  std::string failure;  // why nothing usable came; "" when `bytes` is the answer
};

class IssuerCache {
 public:
  // What `url` gave, downloaded with `download` the first time the run asks for it; callers on
  // other threads asking for it meanwhile wait for that download.
  IssuerDownload get(const std::string& url, const std::function<IssuerDownload()>& download);
  // Forgets everything: a new run starts.
  void clear();

 private:
  struct Slot {
    std::once_flag done;
    IssuerDownload download;
  };

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Slot>> slots_;
};

}  // namespace quorvane
