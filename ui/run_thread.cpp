#include "ui/run_thread.h"

#include <system_error>
#include <thread>
#include <utility>

#include "engine/channel/run_event.h"
#include "engine/run/collection_engine.h"

namespace quorvane {

void start_run_thread(RunChannel& channel, std::vector<InputEntry> entries, long long days,
                      long long max_articles, long long max_pages) {
  try {
    std::thread([&channel, entries = std::move(entries), days, max_articles, max_pages] {
      CollectionEngine engine(channel);
      engine.worker_collect(entries, days, max_articles, max_pages);
    }).detach();
  } catch (const std::system_error& failure) {
    channel.put_event(RunEvent::error(std::string("无法启动采集线程：") + failure.what()));
  }
}

}  // namespace quorvane
