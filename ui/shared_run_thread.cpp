/*
 * Carries a shared run from its first step to its closing event. The run's id is settled first, by
 * joining or beginning, because both the watch and take_part() need it. The watch then passes
 * committed rows to the channel while take_part() works, and the outcome decides which event
 * closes the run.
 */
#include "ui/shared_run_thread.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/output_location.h"
#include "journal/journal.h"
#include "session/committed_rows_watch.h"
#include "session/shared_run.h"

namespace quorvane {

namespace {

// The run this window takes part in: begun now from its entries, or the newest unfinished one.
// Throws with a message for the user when there is none or the journal cannot be used.
long long run_to_take_part_in(CollectionEngine& engine, QueuedRunChannel& channel,
                              const WindowRun& run) {
  const std::string where = run.shared_journal.display();
  if (run.join) {
    Journal journal(run.shared_journal);
    // Looked up again here, since the run the window offered may have finished in the meantime.
    const std::optional<JournalRun> joinable = joinable_run(journal);
    if (!joinable) {
      throw JournalError("共享数据库“" + where + "”中已没有可加入的未完成批次。");
    }
    channel.log("加入共享批次 " + std::to_string(joinable->id) + "（" + where + "，开始于 " +
                journal_time_text(joinable->started_at) + "）");
    return joinable->id;
  }
  // Settings and folder are checked before begin_shared_run(), so a problem thrown here leaves no
  // new run in the journal.
  if (std::optional<std::string> problem = engine.settings_problem(run.settings)) {
    throw std::runtime_error(*problem);
  }
  // This window may be the one that finishes the run and writes the workbook.
  const std::string folder = channel.current_output_dir();
  check_output_folder(folder);
  const long long id = begin_shared_run(run.shared_journal, run.entries, run.settings, folder);
  channel.log("批次 " + std::to_string(id) + " 已在 " + where +
              " 中开始，其他计算机可用“加入共享批次”或 quorvane-cli join 加入");
  return id;
}

// The rows come by value so that each record can be moved into its event. Key and ordinal form the
// place by which the window drops a repeat.
void put_rows(QueuedRunChannel& channel, std::vector<RowMade> rows) {
  for (RowMade& row : rows) {
    channel.put_event(
        RunEvent::row(std::move(row.record), row.comparison, RowPlace{row.key, row.ordinal}));
  }
}

}  // namespace

void take_part_in_shared_run(CollectionEngine& engine, QueuedRunChannel& channel,
                             const WindowRun& run) {
  SharedRunRequest request;
  request.journal = run.shared_journal;
  request.parallel_sources = run.settings.parallel_sources;
  request.quiet_days = run.settings.quiet_days;
  // Asks the channel at each call, so the folder is the one current then, not the one at the
  // start.
  request.output_folder = [&channel] { return channel.current_output_dir(); };
  request.stop = run.stop;
  try {
    request.run = run_to_take_part_in(engine, channel, run);
  } catch (const std::exception& failure) {
    // The watch does not exist yet, so this error is the run's only closing event.
    channel.put_event(RunEvent::error(failure.what()));
    return;
  }

  // The other computers' rows, as they commit them.
  CommittedRowsWatch watch(
      request.journal, *request.run, COMMITTED_ROWS_INTERVAL,
      [&channel](std::vector<RowMade> rows) { put_rows(channel, std::move(rows)); },
      [&channel](const std::string& failure) {
        channel.log("读取其他计算机提交的记录失败（稍后再试）：" + failure);
      });
  const SharedRunOutcome outcome = take_part(engine, request);
  // Must stay ahead of the switch, or rows could reach the channel after the closing event.
  watch.finish();

  const std::string batch = "批次 " + std::to_string(*request.run);
  switch (outcome.end) {
    case SharedRunOutcome::End::wrote:
      channel.put_event(RunEvent::done(outcome.text));
      return;
    case SharedRunOutcome::End::others_write:
      channel.log(batch + " 的条目已全部完成，工作簿由完成最后一个条目的其他进程写出");
      channel.put_event(RunEvent::done(""));
      return;
    case SharedRunOutcome::End::stopped:
      channel.log("已停止；" + batch + " 未完成的条目留给其他计算机，或稍后再“加入共享批次”");
      channel.put_event(RunEvent::done("", true));
      return;
    case SharedRunOutcome::End::failed:
      // Leaves the switch for the error event below, while the other cases return after their own
      // "done".
      break;
  }
  channel.put_event(RunEvent::error(outcome.text));
}

}  // namespace quorvane
