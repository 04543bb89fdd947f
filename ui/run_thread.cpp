#include "ui/run_thread.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "session/run_session.h"

namespace quorvane {

void start_run_thread(PageFetcher& http, QueuedRunChannel& channel, std::vector<InputEntry> entries,
                      RunSettings settings) {
  try {
    std::thread([&http, &channel, entries = std::move(entries), settings] {
      CollectionEngine engine(http, channel);
      // Each source of a parallel run gets a client of its own.
      engine.set_fetcher_factory([] { return std::make_unique<SimpleHttp>(); });
      // The file goes to the folder that the folder field shows when it is written.
      worker_collect(engine, entries, settings,
                     [&channel] { return channel.current_output_dir(); });
    }).detach();
  } catch (const std::system_error& failure) {
    channel.put_event(RunEvent::error(std::string("无法启动采集线程：") + failure.what()));
  }
}

}  // namespace quorvane
