// Never two requests to one host at once, however many sources are crawled at the same time:
// every fetch of a parallel run holds its host's turn while it lasts.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/fetch/page_fetcher.h"

namespace quorvane {

class HostGate {
 public:
  // Waits until no other fetch holds the host, then holds it until the returned turn ends.
  class Turn {
   public:
    Turn(HostGate& gate, std::string host);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    HostGate& gate_;
    std::string host_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::set<std::string> busy_;
};

// A fetcher of its own (own connection, own cookie store) whose every request, a page's script
// request too, takes its host's turn at the shared gate. Redirects stay inside the inner
// fetcher's request, so they are covered by the turn of the address asked for.
class GatedFetcher : public PageFetcher {
 public:
  GatedFetcher(std::unique_ptr<PageFetcher> inner, HostGate& gate)
      : inner_(std::move(inner)), gate_(gate) {}
  std::string get(const std::string& url) override;
  PageText get_page(const std::string& url) override;
  ScriptReply send(const ScriptRequest& request) override;

 private:
  std::unique_ptr<PageFetcher> inner_;
  HostGate& gate_;
};

}  // namespace quorvane
