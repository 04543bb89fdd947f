// The window's side of runs shared through a journal on a server: the "共享数据库" field, the
// look for a run to join, and "加入共享批次".
#include <QMessageBox>
#include <QPushButton>

#include "engine/core/whole_number.h"
#include "ui/school_monitor_app.h"
#include "ui/shared_database_field.h"

namespace quorvane {

void SchoolMonitorApp::shared_database_edited(const QString& text) {
  // A refused text (one with a password above all) is never written to the settings; the
  // delayed look says why it is refused.
  const SharedDatabaseChoice choice = read_shared_database(text);
  if (choice.refusal.empty()) settings_.set_shared_database(text.trimmed());
  joinable_run_.reset();
  shared_probe_.cancel();
  update_join_button();
  shared_check_delay_.start(SHARED_CHECK_DELAY_MS);
}

void SchoolMonitorApp::check_shared_run() {
  shared_check_delay_.stop();
  shared_probe_.cancel();
  joinable_run_.reset();
  update_join_button();
  const SharedDatabaseChoice choice = read_shared_database(shared_database_var_.get());
  if (!choice.refusal.empty()) {
    channel_.log(choice.refusal);
    return;
  }
  if (!choice.journal.empty()) shared_probe_.start(choice.journal);
}

void SchoolMonitorApp::take_shared_check_answer() {
  std::optional<SharedRunFound> answer = shared_probe_.take_answer();
  if (!answer) return;
  if (!answer->failure.empty()) channel_.log("无法检查共享批次：" + answer->failure);
  joinable_run_ = std::move(answer->run);
  if (joinable_run_) {
    channel_.log("共享数据库中有未完成的批次 " + std::to_string(joinable_run_->id) + "（开始于 " +
                 journal_time_text(joinable_run_->started_at) + "，已有 " +
                 std::to_string(joinable_run_->record_count) + " 条记录），可点“加入共享批次”参与");
  }
  update_join_button();
}

void SchoolMonitorApp::update_join_button() {
  if (join_button_ == nullptr) return;
  join_button_->setEnabled(!running_ && joinable_run_.has_value());
  join_button_->setToolTip(
      joinable_run_ ? QStringLiteral("参与共享数据库中未完成的批次 %1").arg(joinable_run_->id)
                    : QStringLiteral("“共享数据库”中有其他计算机开始的未完成批次时，可点此参与"));
}

std::optional<JournalAddress> SchoolMonitorApp::shared_journal_for_run() {
  SharedDatabaseChoice choice = read_shared_database(shared_database_var_.get());
  if (!choice.refusal.empty()) {
    // Shown by the pump like any failed run: status "失败" and the error box.
    channel_.put_event(RunEvent::error(choice.refusal));
    return std::nullopt;
  }
  return std::move(choice.journal);
}

void SchoolMonitorApp::join_shared_run() {
  if (running_) {
    QMessageBox::warning(root_, QStringLiteral("提示"), QStringLiteral("当前正在采集，请稍等。"));
    return;
  }
  if (shared_database_var_.get().trimmed().isEmpty()) {
    QMessageBox::warning(root_, QStringLiteral("提示"),
                         QStringLiteral("请先在“共享数据库”中填写共享采集日志的连接串。"));
    return;
  }
  begin_collecting();
  const std::optional<JournalAddress> journal = shared_journal_for_run();
  if (!journal) return;
  // The run's own settings come from the journal; only the speed and the summary's threshold
  // are this window's.
  RunSettings settings;
  settings.parallel_sources =
      parse_whole_number(parallel_var_.get().toStdString()).value_or(settings.parallel_sources);
  settings.quiet_days = quiet_days();
  launch_run({}, settings, std::nullopt, *journal, true);
}

bool SchoolMonitorApp::first_showing(const RunEvent& row) {
  if (!shared_run_ || !row.place) return true;
  return shown_places_.insert(*row.place).second;
}

}  // namespace quorvane
