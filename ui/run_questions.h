// The two questions the window asks about runs: closing while a run is active, and what to do at
// start-up with a run that the journal holds but no file does.
#pragma once

#include <functional>

#include "journal/journal.h"

class QWidget;

namespace quorvane {

enum class CloseChoice { stop_and_save, discard_and_quit, keep_running };
enum class UnfinishedChoice { resume, export_records, later };

using CloseQuestion = std::function<CloseChoice()>;
using UnfinishedQuestion = std::function<UnfinishedChoice(const JournalRun&)>;

// "停止并保存" / "放弃并退出" / "继续采集"; closing the box keeps the run going.
CloseChoice ask_close_during_run(QWidget* parent);

// An active run: "继续采集" / "导出已有结果" / "以后再说"; an unwritten one: the last two.
UnfinishedChoice ask_unfinished_run(QWidget* parent, const JournalRun& run);

}  // namespace quorvane
