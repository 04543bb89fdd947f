// The one object behind the main window: the values bound to the controls, the rows on screen,
// the run channel lent to every run, the five button handlers and the event pump.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "engine/channel/queued_run_channel.h"
#include "engine/core/records.h"
#include "engine/fetch/simple_http.h"
#include "export/summaries.h"
#include "ui/bound_text.h"
#include "ui/run_questions.h"
#include "ui/run_thread.h"
#include "ui/shared_run_probe.h"
#include "ui/window_settings.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QWidget;

namespace quorvane {

class RecordTableModel;
class ProgressPanel;
class SchoolBarChart;
class SchoolSummaryModel;

// The arrows of "同时采集站点数" stop here; a typed value goes to the run as typed.
inline constexpr int MAX_PARALLEL_SOURCES = 32;
// Milliseconds between the end of one pump call and the start of the next.
inline constexpr int POLL_INTERVAL_MS = 200;
// After the last keystroke in "共享数据库", this long before the shared journal is looked at.
inline constexpr int SHARED_CHECK_DELAY_MS = 800;
// Most log lines, or rows, shown in one step of the pump.
inline constexpr std::size_t PUMP_CHUNK = 500;
// After this long, a pump call leaves the rest of a flood for an immediate next call, so the
// window keeps answering while tens of thousands of rows arrive. The log pane lays out what
// was appended when it next paints, at about the same cost again, so a call plus its repaint
// stays well under 100 ms.
inline constexpr std::chrono::milliseconds PUMP_BUDGET{10};

class SchoolMonitorApp {
 public:
  // Builds every control inside `root` and arms the pump. `start_run` defaults to the real
  // collection run on a background thread. Runs keep their journal in `journal_file` (none when
  // empty). The window's choices are kept in `settings_file` (an INI file), or with none in the
  // user's settings. Closing `root` during a run asks first.
  explicit SchoolMonitorApp(QWidget* root, RunStarter start_run = start_run_thread,
                            std::filesystem::path journal_file = {},
                            const QString& settings_file = {});
  ~SchoolMonitorApp();
  SchoolMonitorApp(const SchoolMonitorApp&) = delete;
  SchoolMonitorApp& operator=(const SchoolMonitorApp&) = delete;

  // The button handlers.
  void start_collect();
  void clear_results();
  void export_current_results();
  void choose_output_dir();
  void open_output_dir();
  // "停止采集": the run ends after the fetch in progress and writes the rows so far.
  void stop_collect();
  // "加入共享批次": takes part in the newest unfinished run of the shared journal, as
  // `quorvane-cli join` does; the table shows the rows of the whole run as they are committed.
  void join_shared_run();
  // Looks (off the window's thread) whether the shared journal has a run to join; the answer
  // enables "加入共享批次" or says in the log why the journal could not be read.
  void check_shared_run();
  bool shared_check_pending() const { return shared_probe_.pending(); }

  // At start-up: a run that the journal holds but no file does is offered for resuming or
  // export. A journal that cannot be used is said once; runs then keep no journal.
  void offer_unfinished_run();
  // Whether the window may close now; during a run, asks first (see CloseChoice).
  bool allow_close();
  void set_close_question(CloseQuestion question) { ask_close_ = std::move(question); }
  void set_unfinished_question(UnfinishedQuestion question) {
    ask_unfinished_ = std::move(question);
  }

  // The event pump: waiting log lines first, then waiting run events; re-arms itself, at once
  // when a flood is left over, else after POLL_INTERVAL_MS.
  void poll_queues();
  void set_pump_budget(std::chrono::milliseconds budget) { pump_budget_ = budget; }

  // The rows on screen since the last clearing, in arrival order.
  const std::deque<ArticleRecord>& records() const;
  bool running() const { return running_; }
  QueuedRunChannel& channel() { return channel_; }
  BoundText& output_dir_var() { return output_dir_var_; }
  BoundText& days_var() { return days_var_; }
  BoundText& max_articles_var() { return max_articles_var_; }
  BoundText& max_pages_var() { return max_pages_var_; }
  BoundText& parallel_var() { return parallel_var_; }
  BoundText& quiet_days_var() { return quiet_days_var_; }
  BoundText& shared_database_var() { return shared_database_var_; }
  QPushButton* join_button() const { return join_button_; }
  BoundText& status_var() { return status_var_; }
  QPlainTextEdit* txt_entries() const { return txt_entries_; }
  QCheckBox* script_counts_box() const { return chk_script_counts_; }
  QCheckBox* robots_box() const { return chk_obey_robots_; }
  QTableView* tree() const { return tree_; }
  // The tabs "明细" (tree) and "汇总" (summary_table and summary_chart).
  QTabWidget* result_tabs() const { return result_tabs_; }
  QTableView* summary_table() const { return summary_table_; }
  SchoolBarChart* summary_chart() const { return summary_chart_; }
  const SchoolSummaryModel& summary_model() const { return *summary_model_; }
  QPlainTextEdit* txt_log() const { return txt_log_; }
  ProgressPanel* progress_panel() const { return progress_panel_; }
  const std::filesystem::path& journal_file() const { return journal_file_; }

 private:
  void build_ui();
  QWidget* build_input_frame();
  QWidget* build_params_frame();
  QWidget* build_script_counts_box(QWidget* parent);
  QWidget* build_robots_box(QWidget* parent);
  QWidget* build_action_frame();
  QWidget* build_table_frame();
  QWidget* build_summary_tab(QWidget* parent);
  QWidget* build_log_frame();
  QWidget* build_progress_panel(QWidget* parent);

  // Clears the screen and enters the collecting state.
  void begin_collecting();
  // Starts a run of `entries` (or, with `resume_run`, finishes that journal run); with a shared
  // journal, begins the run there (or with `join` takes part in its newest unfinished run).
  void launch_run(std::vector<InputEntry> entries, RunSettings settings,
                  std::optional<long long> resume_run, JournalAddress shared = {},
                  bool join = false);
  // The shared journal the field names; a refused text ends the run at once with the reason.
  std::optional<JournalAddress> shared_journal_for_run();
  void shared_database_edited(const QString& text);
  void take_shared_check_answer();
  void update_join_button();
  void set_running(bool running);
  void resume_journal_run(const JournalRun& run);
  void export_journal_records(const JournalRun& run);
  void discard_active_journal_run();

  void arm_pump(int delay_ms);
  // Shows up to PUMP_CHUNK waiting lines; returns how many.
  std::size_t show_log_chunk();
  // Shows up to PUMP_CHUNK rows, or handles one other event; tells whether more may wait.
  bool handle_event_chunk();
  void handle_done(const std::string& path, bool stopped);
  // A shared run's rows come from the own crawl and from the journal: each place once.
  bool first_showing(const RunEvent& row);
  // Adds the rows just shown to the per-school figures and redraws the 汇总 tab and the quiet
  // marks of 明细; with no rows, recomputes from nothing (after clearing).
  void refresh_summary(const std::vector<ArticleRecord>& added);
  // The threshold in "未更新提醒天数", or the default when it holds no whole number.
  long long quiet_days() const;
  void handle_error(const std::string& text);

  QWidget* root_;
  SimpleHttp http_;
  std::unique_ptr<RecordTableModel> model_;
  std::unique_ptr<SchoolSummaryModel> summary_model_;
  SchoolSummaryBuilder summary_builder_;
  QueuedRunChannel channel_;
  bool running_ = false;
  BoundText output_dir_var_;
  BoundText days_var_;
  BoundText max_articles_var_;
  BoundText max_pages_var_;
  BoundText parallel_var_;
  BoundText quiet_days_var_;
  BoundText status_var_;
  BoundText shared_database_var_;
  WindowSettings settings_;
  SharedRunProbe shared_probe_;
  QTimer shared_check_delay_;
  std::optional<JournalRun> joinable_run_;
  // The current run is shared: rows are shown once per place (shown_places_).
  bool shared_run_ = false;
  std::set<RowPlace> shown_places_;
  QPlainTextEdit* txt_entries_ = nullptr;
  QCheckBox* chk_script_counts_ = nullptr;
  QCheckBox* chk_obey_robots_ = nullptr;
  QTableView* tree_ = nullptr;
  QTabWidget* result_tabs_ = nullptr;
  QTableView* summary_table_ = nullptr;
  QSortFilterProxyModel* summary_proxy_ = nullptr;
  SchoolBarChart* summary_chart_ = nullptr;
  QPlainTextEdit* txt_log_ = nullptr;
  QPushButton* stop_button_ = nullptr;
  QPushButton* join_button_ = nullptr;
  ProgressPanel* progress_panel_ = nullptr;
  RunStarter start_run_;
  std::filesystem::path journal_file_;
  std::stop_source stop_;
  // "停止并保存" was chosen on closing: the window closes once the run's file is written.
  bool close_after_run_ = false;
  CloseQuestion ask_close_;
  UnfinishedQuestion ask_unfinished_;
  std::chrono::milliseconds pump_budget_ = PUMP_BUDGET;
  // One single-shot timer: arming it again replaces the earlier arming, so there is only ever
  // one next call of the pump.
  QTimer pump_timer_;
  // Context of every connection and timer to this object; destroyed first, so nothing calls
  // into a half-destroyed controller.
  QObject callbacks_;
  // Watches the window's close requests; made after callbacks_, so it goes first.
  std::unique_ptr<QObject> close_guard_;
};

}  // namespace quorvane
