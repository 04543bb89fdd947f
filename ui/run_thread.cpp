#include "ui/run_thread.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "session/run_session.h"
#include "ui/shared_run_thread.h"

namespace quorvane {

void start_run_thread(SimpleHttp& http, QueuedRunChannel& channel, WindowRun run) {
  try {
    std::thread([&http, &channel, run = std::move(run)] {
      CollectionEngine engine(http, channel);
      // The issuer certificates of an earlier run are fetched again.
      const std::shared_ptr<IssuerCache> issuers = http.issuers();
      issuers->clear();
      // Each source of a parallel run gets a client of its own.
      engine.set_fetcher_factory([issuers] {
        HttpOptions options;
        options.issuers = issuers;
        return std::make_unique<SimpleHttp>(options);
      });
      engine.set_stop_token(run.stop);
      if (!run.shared_journal.empty()) {
        take_part_in_shared_run(engine, channel, run);
        return;
      }
      // The file goes to the folder that the folder field shows when it is written.
      run_session(engine,
                  {run.entries, run.settings, [&channel] { return channel.current_output_dir(); },
                   run.journal_file, run.resume_run, 0});
    }).detach();
  } catch (const std::system_error& failure) {
    channel.put_event(RunEvent::error(std::string("无法启动采集线程：") + failure.what()));
  }
}

}  // namespace quorvane
