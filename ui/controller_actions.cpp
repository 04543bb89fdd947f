// The button handlers and the two closing events of a run.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>

#include "engine/core/input_entries.h"
#include "engine/core/whole_number.h"
#include "engine/platform/utf8_path.h"
#include "export/write_output.h"
#include "ui/record_table_model.h"
#include "ui/school_monitor_app.h"

namespace quorvane {

namespace {

// The number fields, in the order a run reads them, with the caption the user sees.
struct NumberField {
  const char* caption;
  BoundText& value;
  long long& setting;
};

std::filesystem::path to_path(const QString& text) {
  return path_from_utf8(text.toUtf8().toStdString());
}

}  // namespace

void SchoolMonitorApp::start_collect() {
  if (running_) {
    QMessageBox::warning(root_, QStringLiteral("提示"), QStringLiteral("当前正在采集，请稍等。"));
    return;
  }
  std::vector<InputEntry> entries = parse_input_entries(txt_entries_->toPlainText().toStdString());
  if (entries.empty()) {
    QMessageBox::warning(root_, QStringLiteral("提示"),
                         QStringLiteral("请至少输入一个学校名称或官网地址。"));
    return;
  }
  begin_collecting();

  RunSettings settings;
  const NumberField fields[] = {{"近多少天", days_var_, settings.days},
                                {"每站最多文章", max_articles_var_, settings.max_articles},
                                {"最多扫描栏目页", max_pages_var_, settings.max_pages},
                                {"同时采集站点数", parallel_var_, settings.parallel_sources},
                                {"未更新提醒天数", quiet_days_var_, settings.quiet_days}};
  for (const NumberField& field : fields) {
    const std::optional<long long> number = parse_whole_number(field.value.get().toStdString());
    if (!number) {
      // Shown by the pump like any failed run: status "失败" and the error box.
      channel_.put_event(RunEvent::error(std::string("参数“") + field.caption + "”不是整数：“" +
                                         field.value.get().toStdString() + "”"));
      return;
    }
    field.setting = *number;
  }
  settings.script_counts = chk_script_counts_->isChecked();
  settings.obey_robots = chk_obey_robots_->isChecked();
  // With "共享数据库" filled in, the run is begun there for other computers to join.
  const std::optional<JournalAddress> shared = shared_journal_for_run();
  if (!shared) return;
  launch_run(std::move(entries), settings, std::nullopt, *shared);
}

void SchoolMonitorApp::clear_results() {
  model_->clear();
  shown_places_.clear();
  summary_builder_.clear();
  refresh_summary({});
  txt_log_->clear();
  status_var_.set(QStringLiteral("已清空"));
}

void SchoolMonitorApp::export_current_results() {
  if (records().empty()) {
    QMessageBox::warning(root_, QStringLiteral("提示"), QStringLiteral("当前没有结果可导出。"));
    return;
  }
  std::string path;
  try {
    OutputExtras extras;
    extras.basis = summary_basis_today(quiet_days());
    extras.basis.unread_schools = channel_.unread_schools();
    path = write_output(std::vector<ArticleRecord>(records().begin(), records().end()),
                        output_dir_var_.get().toStdString(), default_output_format(), extras);
  } catch (const std::exception& failure) {
    QMessageBox::critical(root_, QStringLiteral("导出失败"),
                          QString::fromStdString(failure.what()));
    return;
  }
  QMessageBox::information(root_, QStringLiteral("导出完成"), QString::fromStdString(path));
}

void SchoolMonitorApp::choose_output_dir() {
  const QString& current = output_dir_var_.get();
  const QString start = current.isEmpty() ? QDir::currentPath() : current;
  const QString chosen =
      QFileDialog::getExistingDirectory(root_, QStringLiteral("选择输出目录"), start);
  if (chosen.isEmpty()) return;  // cancelled
  output_dir_var_.set(chosen);
}

void SchoolMonitorApp::open_output_dir() {
  const QString folder = output_dir_var_.get().trimmed();
  if (folder.isEmpty()) return;
  const std::filesystem::path path = to_path(folder);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) {
    // No box for this; the log pane says why nothing opened.
    channel_.log("打开目录失败 | " + folder.toStdString() + " | " + error.message());
    return;
  }
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::u8string native = (error ? path : absolute).u8string();
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(
      reinterpret_cast<const char*>(native.data()), static_cast<qsizetype>(native.size()))));
}

void SchoolMonitorApp::handle_done(const std::string& path, bool stopped) {
  set_running(false);
  status_var_.set(stopped ? QStringLiteral("已停止") : QStringLiteral("完成"));
  if (close_after_run_) {
    // "停止并保存" on closing: the file is written, the window may go.
    root_->close();
    return;
  }
  const QString count = QString::number(records().size());
  QString text;
  if (!path.empty()) {
    text = (stopped ? QStringLiteral("采集已停止，共 %1 条记录。\n\n文件：%2")
                    : QStringLiteral("采集完成，共 %1 条记录。\n\n文件：%2"))
               .arg(count, QString::fromStdString(path));
  } else {
    // A shared run: another process writes the workbook, or finishes what this one left.
    text =
        (stopped ? QStringLiteral("采集已停止，共 %1 条记录。\n\n未完成的条目留给其他计算机。")
                 : QStringLiteral("采集完成，共 %1 条记录。\n\n工作簿由完成批次的其他进程写出。"))
            .arg(count);
  }
  QMessageBox::information(root_, stopped ? QStringLiteral("已停止") : QStringLiteral("完成"),
                           text);
}

void SchoolMonitorApp::handle_error(const std::string& text) {
  set_running(false);
  // A run asked to stop on closing that fails still must not keep the window open silently:
  // the error box says why, and the window stays for the user to decide.
  close_after_run_ = false;
  status_var_.set(QStringLiteral("失败"));
  QMessageBox::critical(root_, QStringLiteral("错误"), QString::fromStdString(text));
}

}  // namespace quorvane
