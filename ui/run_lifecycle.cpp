// A run's life beyond its start: stopping it, closing the window during it, and taking up at
// start-up a run that the journal holds but no file does.
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "engine/core/whole_number.h"
#include "journal/journal.h"
#include "session/journal_export.h"
#include "ui/progress_panel.h"
#include "ui/school_monitor_app.h"

namespace quorvane {

namespace {

// One input line per entry: the name, then its addresses, as the user would type it.
QString entries_text(const std::vector<InputEntry>& entries) {
  QStringList lines;
  for (const InputEntry& entry : entries) {
    QStringList parts{QString::fromStdString(entry.school_name)};
    for (const std::string& address : entry.manual_sources) {
      parts << QString::fromStdString(address);
    }
    lines << parts.join(u' ');
  }
  return lines.join(u'\n');
}

}  // namespace

void SchoolMonitorApp::begin_collecting() {
  clear_results();
  set_running(true);
  status_var_.set(QStringLiteral("采集中..."));
}

void SchoolMonitorApp::launch_run(std::vector<InputEntry> entries, RunSettings settings,
                                  std::optional<long long> resume_run, JournalAddress shared,
                                  bool join) {
  stop_ = std::stop_source();
  shared_run_ = !shared.empty();
  start_run_(http_, channel_,
             WindowRun{std::move(entries), settings, stop_.get_token(), journal_file_, resume_run,
                       std::move(shared), join});
}

void SchoolMonitorApp::set_running(bool running) {
  running_ = running;
  stop_button_->setEnabled(running);
  progress_panel_->setVisible(running);
  if (running) progress_panel_->show_progress(RunProgress{});
  update_join_button();
  // The run may have been the last of a shared journal's, or another may have begun meanwhile.
  if (!running && !shared_database_var_.get().trimmed().isEmpty()) check_shared_run();
}

void SchoolMonitorApp::stop_collect() {
  if (!running_ || stop_.stop_requested()) return;
  stop_.request_stop();
  stop_button_->setEnabled(false);
  status_var_.set(QStringLiteral("正在停止..."));
}

bool SchoolMonitorApp::allow_close() {
  if (!running_) return true;
  switch (ask_close_()) {
    case CloseChoice::stop_and_save:
      close_after_run_ = true;
      stop_collect();
      return false;
    case CloseChoice::discard_and_quit:
      discard_active_journal_run();
      return true;
    case CloseChoice::keep_running:
      return false;
  }
  return false;
}

void SchoolMonitorApp::discard_active_journal_run() {
  // A shared run is not this window's to give up: the other computers go on with it, and this
  // window's entry goes to one of them once its claim runs out.
  if (journal_file_.empty() || shared_run_) return;
  try {
    Journal journal(journal_file_);
    const std::optional<JournalRun> last = journal.last_unfinished_run();
    if (last && last->state == JournalRunState::active) {
      journal.end_run(last->id, JournalRunState::discarded, "");
    }
  } catch (const std::exception& failure) {
    // The window is closing: the run stays in the journal and is offered again at next start.
    QMessageBox::warning(root_, QStringLiteral("提示"), QString::fromStdString(failure.what()));
  }
}

void SchoolMonitorApp::offer_unfinished_run() {
  if (journal_file_.empty() || running_) return;
  std::optional<JournalRun> run;
  try {
    run = Journal(journal_file_).last_unfinished_run();
  } catch (const std::exception& failure) {
    QMessageBox::warning(
        root_, QStringLiteral("采集日志不可用"),
        QString::fromStdString(failure.what()) +
            QStringLiteral("\n\n本次打开期间的采集不写入采集日志，结果只在写出文件时保存。"));
    journal_file_.clear();
    return;
  }
  if (!run) return;
  switch (ask_unfinished_(*run)) {
    case UnfinishedChoice::resume:
      resume_journal_run(*run);
      break;
    case UnfinishedChoice::export_records:
      export_journal_records(*run);
      break;
    case UnfinishedChoice::later:
      break;
  }
}

void SchoolMonitorApp::resume_journal_run(const JournalRun& run) {
  // The window shows what is being finished: the run's own entries and numbers.
  txt_entries_->setPlainText(entries_text(run.entries));
  days_var_.set(QString::number(run.settings.days));
  max_articles_var_.set(QString::number(run.settings.max_articles));
  max_pages_var_.set(QString::number(run.settings.max_pages));
  chk_script_counts_->setChecked(run.settings.script_counts);
  chk_obey_robots_->setChecked(run.settings.obey_robots);
  begin_collecting();
  // How many sites go at once changes only the speed: the window's current choice holds.
  RunSettings settings = run.settings;
  if (const std::optional<long long> width =
          parse_whole_number(parallel_var_.get().toStdString())) {
    settings.parallel_sources = *width;
  }
  settings.quiet_days = quiet_days();
  launch_run(run.entries, settings, run.id);
}

void SchoolMonitorApp::export_journal_records(const JournalRun& run) {
  std::string path;
  try {
    path = export_journal_run(journal_file_, run.id, output_dir_var_.get().toStdString());
  } catch (const std::exception& failure) {
    QMessageBox::critical(root_, QStringLiteral("导出失败"),
                          QString::fromStdString(failure.what()));
    return;
  }
  QMessageBox::information(root_, QStringLiteral("导出完成"), QString::fromStdString(path));
}

}  // namespace quorvane
