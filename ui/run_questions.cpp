/*
 * Asks the user in a modal box and translates the clicked button into a choice for the caller to
 * act on. Nothing here touches the run or the journal. Whatever is not recognised as another
 * button, Escape included, ends as the choice that changes nothing: keep running, or later.
 */
#include "ui/run_questions.h"

#include <QMessageBox>
#include <QPushButton>

namespace quorvane {

namespace {

QString local_time_text(LocalDateTime when) {
  using namespace std::chrono;
  // Splits the moment into its day and the time since midnight. Seconds are dropped, not rounded:
  // 09:07:59 shows as 09:07.
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{floor<seconds>(when - day)};
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(static_cast<int>(date.year()))
      .arg(static_cast<unsigned>(date.month()), 2, 10, QLatin1Char('0'))
      .arg(static_cast<unsigned>(date.day()), 2, 10, QLatin1Char('0'))
      .arg(time.hours().count(), 2, 10, QLatin1Char('0'))
      .arg(time.minutes().count(), 2, 10, QLatin1Char('0'));
}

}  // namespace

CloseChoice ask_close_during_run(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("正在采集"),
                  QStringLiteral("采集尚未结束。要怎样处理已采集的结果？"), QMessageBox::NoButton,
                  parent);
  QPushButton* save = box.addButton(QStringLiteral("停止并保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("放弃并退出"), QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(QStringLiteral("继续采集"), QMessageBox::RejectRole);
  // Enter stops and saves, while Escape or closing the box keeps the run going, so neither key
  // discards results.
  box.setDefaultButton(save);
  box.setEscapeButton(keep);
  box.exec();
  if (box.clickedButton() == save) return CloseChoice::stop_and_save;
  if (box.clickedButton() == discard) return CloseChoice::discard_and_quit;
  return CloseChoice::keep_running;
}

UnfinishedChoice ask_unfinished_run(QWidget* parent, const JournalRun& run) {
  // The state picks both the wording and the buttons: only an active run has entries left to
  // collect, so only it can be resumed.
  const bool active = run.state == JournalRunState::active;
  const QString started = local_time_text(run.started_at);
  const QString text =
      active ? QStringLiteral(
                   "上次的采集（开始于 %1，共 %2 条输入）没有完成，已得 %3 条记录。\n\n"
                   "继续采集：跳过已完成的入口，采集其余部分后写出全部结果。\n"
                   "导出已有结果：把已得的记录写入输出目录。")
                   .arg(started)
                   .arg(run.entries.size())
                   .arg(run.record_count)
             : QStringLiteral(
                   "上次的采集（开始于 %1）已结束，但结果文件未能写出：\n%2\n\n"
                   "%3 条记录保存在采集日志中，可导出到输出目录。")
                   .arg(started, QString::fromStdString(run.end_text))
                   .arg(run.record_count);
  QMessageBox box(QMessageBox::Question, QStringLiteral("未完成的采集"), text,
                  QMessageBox::NoButton, parent);
  QPushButton* resume =
      active ? box.addButton(QStringLiteral("继续采集"), QMessageBox::AcceptRole) : nullptr;
  QPushButton* export_button =
      box.addButton(QStringLiteral("导出已有结果"), QMessageBox::ActionRole);
  QPushButton* later = box.addButton(QStringLiteral("以后再说"), QMessageBox::RejectRole);
  box.setEscapeButton(later);
  box.exec();
  // The null test matters for an ended run: clickedButton() may be null as well, and two nulls
  // would compare equal and report a resume that was not on offer.
  if (resume != nullptr && box.clickedButton() == resume) return UnfinishedChoice::resume;
  if (box.clickedButton() == export_button) return UnfinishedChoice::export_records;
  return UnfinishedChoice::later;
}

}  // namespace quorvane
