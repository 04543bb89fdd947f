// The runs' history in the journal: which article a record is across runs, which earlier run a
// school is compared with, the change rows and growth per day, the row comparison the window and
// the command show, the upgrade of a first-version journal in place, and pruning old runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "journal/article_identity.h"
#include "journal/journal.h"
#include "journal/journal_schema.h"
#include "journal/run_history.h"
#include "journal/views_over_runs.h"
#include "test_files.h"
#include "test_stores.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

// Small journals are built run by run, and the tests check what later reads make of them. add_run
// takes a run through begin_run, settle_entry, add_record and end_run; a run left active plays the
// one in progress, which RunHistory compares with earlier runs that ended. Start times come from
// day_hour, so intervals and cut-offs are exact. HistoryTest repeats its tests on both stores,
// while the upgrade test writes an SQLite file with plain SQL and then opens it as a Journal.
const SourceDefinition SOURCE{"官网", "学校A", "https://www.a.edu.cn/", {"www.a.edu.cn"}};

// Counts from 1,700,000,000 seconds after the epoch, 2023-11-14 22:13:20 UTC, which is also the
// start of the run in the upgrade test. Hours may pass 24: day_hour(0, 48) equals day_hour(2).
LocalDateTime day_hour(int day, int hour = 0) {
  using namespace std::chrono;
  return LocalDateTime(microseconds(1'700'000'000'000'000LL) + days(day) + hours(hour));
}

// The count is text, as a record holds it; an empty string means no count was found, which is not
// the same as zero. The source domain stays the same whatever school is given.
ArticleRecord article(const std::string& title, const std::string& url, const std::string& views,
                      const std::string& school = "学校A") {
  ArticleRecord r;
  r.school_name = school;
  r.source_domain = "www.a.edu.cn";
  r.article_title = title;
  r.article_url = url;
  r.view_count = views;
  r.status = "已抓到";
  return r;
}

// The row of a source that yielded nothing: it has no title, address or count, and must not make
// the school count as collected.
ArticleRecord placeholder(const std::string& school = "学校A") {
  ArticleRecord r;
  r.school_name = school;
  r.source_domain = "www.a.edu.cn";
  r.status = "未抓到有效文章";
  return r;
}

// One school, one source: the rows in order; the run ended in `state` unless it stays active.
long long add_run(Journal& journal, LocalDateTime at, const std::vector<ArticleRecord>& rows,
                  JournalRunState state = JournalRunState::written) {
  // The run gets one entry, named after the first row's school, even when the rows belong to
  // several schools.
  const std::string school = rows.empty() ? "学校A" : rows.front().school_name;
  const long long run = journal.begin_run({{school, {SOURCE.url}}}, {}, "", at);
  journal.settle_entry(run, 1, {SOURCE});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The last argument is true on the final row only and marks the source as finished. With no
    // rows nothing is added, so the source never gets that mark.
    journal.add_record(run, {1, 1}, i, rows[i], i + 1 == rows.size());
  }
  // Leaving out end_run is what keeps a run active.
  if (state != JournalRunState::active) journal.end_run(run, state, "");
  return run;
}

struct SameArticle {
  const char* then;
  const char* now;
  bool same;
};

// Scheme, letter case of the host, fragment, default port, trailing slash and surrounding blanks
// make no difference. Letter case in the path, the query and a port other than the default do:
// merging those would join the counts of different articles.
TEST(ArticleKey, AddressesThatNameOneArticleShareAKey) {
  const std::vector<SameArticle> cases = {
      {"https://www.a.edu.cn/info/1.htm", "http://www.a.edu.cn/info/1.htm", true},
      {"https://www.a.edu.cn/info/1.htm", "HTTPS://WWW.A.EDU.CN/info/1.htm", true},
      {"https://www.a.edu.cn/info/1.htm", "https://www.a.edu.cn/info/1.htm#top", true},
      {"http://www.a.edu.cn:80/info/1.htm", "https://www.a.edu.cn:443/info/1.htm", true},
      {"https://www.a.edu.cn/news/", "https://www.a.edu.cn/news", true},
      {" www.a.edu.cn/info/1.htm ", "https://www.a.edu.cn/info/1.htm", true},
      {"https://www.a.edu.cn/info/1.htm", "https://www.a.edu.cn/INFO/1.htm", false},
      {"https://www.a.edu.cn/info/1.htm", "https://www.a.edu.cn/info/2.htm", false},
      {"https://www.a.edu.cn/show?id=1", "https://www.a.edu.cn/show?id=2", false},
      {"http://127.0.0.1:8080/info/1.htm", "http://127.0.0.1:8081/info/1.htm", false},
  };
  for (const SameArticle& c : cases) {
    // Only the equality of the two keys is compared, so one line serves both the matching and the
    // differing pairs.
    EXPECT_EQ(article_key(c.then) == article_key(c.now), c.same) << c.then << " / " << c.now;
  }
  EXPECT_EQ(article_key(""), "");
  EXPECT_EQ(title_key(" 校运会  开幕\u3000"), title_key("校运会开幕"));
  EXPECT_NE(title_key("校运会开幕"), title_key("校运会闭幕"));
  EXPECT_EQ(title_key("Open DAY"), title_key("open day"));
  EXPECT_EQ(school_key(article("t", "u", "", "  学校A ")), "学校A");
  EXPECT_EQ(school_key(article("t", "u", "", "")), "www.a.edu.cn");
}

class HistoryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A skip or failure in the base SetUp returns from that function only, so it has to be checked
    // here before address() is used to open a journal.
    if (IsSkipped() || HasFailure()) return;
    journal_.emplace(address());
    history_.emplace(*journal_);
  }
  Journal& journal() { return *journal_; }
  RunHistory& history() { return *history_; }

 private:
  // history_ is built on the journal, so it is declared second and destroyed first.
  std::optional<Journal> journal_;
  std::optional<RunHistory> history_;
};
QUORVANE_BOTH_STORES(HistoryTest);

TEST_P(HistoryTest, AnArticleWhoseAddressChangedButNotItsSchoolAndTitleIsTheSameArticle) {
  add_run(journal(), day_hour(0),
          {article("校运会开幕", "https://www.a.edu.cn/info/1.htm", "10"),
           article("期中考试安排", "https://www.a.edu.cn/info/2.htm", "5")});
  const long long now =
      add_run(journal(), day_hour(2),
              {article(" 校运会  开幕 ", "https://www.a.edu.cn/news/2024/1001.htm", "30"),  // moved
               article("期中考试安排", "https://www.a.edu.cn/info/2.htm", "5"),
               article("期中考试安排（更正）", "https://www.a.edu.cn/info/3.htm", "1")},
              JournalRunState::active);

  // The address /x/9.htm occurs in neither run, so the match comes from school and title: 30 now
  // less 10 then gives 20.
  EXPECT_EQ(history().compare(now, article("校运会开幕", "https://www.a.edu.cn/x/9.htm", "30")),
            (RowComparison{false, 20}));
  // Neither the address nor the title with its added （更正） occurs in the earlier run, so the row is
  // new and has no growth.
  EXPECT_EQ(history().compare(
                now, article("期中考试安排（更正）", "https://www.a.edu.cn/info/3.htm", "1")),
            (RowComparison{true, std::nullopt}));
  // The same title at another school is another article.
  EXPECT_EQ(history().compare(now, article("校运会开幕", "https://b.edu.cn/1.htm", "1", "学校B")),
            RowComparison{});

  const std::vector<ArticleChange> changes = history().changes(now);
  ASSERT_EQ(changes.size(), 3u);
  // New articles come first, then the known ones with the larger growth ahead: 20 before 0.
  EXPECT_EQ(changes[0].kind, ChangeKind::new_article);
  EXPECT_EQ(changes[0].title, "期中考试安排（更正）");
  EXPECT_EQ(changes[1].kind, ChangeKind::seen_before);
  EXPECT_EQ(changes[1].url, "https://www.a.edu.cn/news/2024/1001.htm");
  EXPECT_EQ(changes[1].views_then, 10);
  EXPECT_EQ(changes[1].growth(), 20);
  EXPECT_DOUBLE_EQ(*changes[1].growth_per_day(), 10.0);  // 20 over two days
  EXPECT_EQ(changes[2].growth(), 0);
}

TEST_P(HistoryTest, ThePreviousRunIsTheLatestEarlierRunThatEndedWithArticlesOfTheSchool) {
  const long long written = add_run(journal(), day_hour(0), {article("甲", "https://a/1", "1")});
  const long long unwritten = add_run(journal(), day_hour(1), {article("甲", "https://a/1", "2")},
                                      JournalRunState::unwritten);
  // None of these counts as having collected the school.
  add_run(journal(), day_hour(2), {article("甲", "https://a/1", "3")}, JournalRunState::failed);
  add_run(journal(), day_hour(3), {article("甲", "https://a/1", "4")}, JournalRunState::discarded);
  add_run(journal(), day_hour(4), {article("甲", "https://a/1", "5")}, JournalRunState::active);
  add_run(journal(), day_hour(5), {placeholder()});
  add_run(journal(), day_hour(6), {article("乙", "https://b/1", "9", "学校B")});
  // Each run of 学校A has a different count, so the growth reveals which run was used for the
  // comparison.
  const long long now = add_run(journal(), day_hour(7), {article("甲", "https://a/1", "10")},
                                JournalRunState::active);

  ASSERT_TRUE(history().previous_run(now, "学校A"));
  EXPECT_EQ(history().previous_run(now, "学校A")->id, unwritten);
  EXPECT_EQ(history().previous_run(unwritten, "学校A")->id, written);
  EXPECT_FALSE(history().previous_run(written, "学校A"));
  // 10 less the 2 of the unwritten run gives 8; the failed run's 3 would have given 7. An
  // unwritten run counts because it ended with its articles collected.
  EXPECT_EQ(history().compare(now, article("甲", "https://a/1", "10")), (RowComparison{false, 8}));
}

TEST_P(HistoryTest, GrowthPerDayCountsAnIntervalUnderADayAsOneDay) {
  struct Case {
    int hours_between;
    double days;
    double per_day;
  };
  // The growth is 30 in every case. Over 48 hours that is 30 / 2 = 15 a day, over 36 hours 30 /
  // 1.5 = 20. For 6 and 0 hours the divisor is held at 1, which gives 30 and avoids dividing by
  // zero, while days_between still reports the true interval.
  for (const Case& c :
       {Case{48, 2.0, 15.0}, Case{36, 1.5, 20.0}, Case{6, 0.25, 30.0}, Case{0, 0.0, 30.0}}) {
    // Each case gets a store of its own, because in a shared one the runs of one case would become
    // earlier runs for the next.
    ScratchStore own(GetParam());
    Journal j(own.address());
    add_run(j, day_hour(0), {article("甲", "https://a/1", "70")});
    const long long now = add_run(j, day_hour(0, c.hours_between),
                                  {article("甲", "https://a/1", "100")}, JournalRunState::active);
    const std::vector<ArticleChange> changes = RunHistory(j).changes(now);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_DOUBLE_EQ(changes[0].days_between, c.days) << c.hours_between;
    EXPECT_DOUBLE_EQ(*changes[0].growth_per_day(), c.per_day) << c.hours_between;
  }
}

TEST_P(HistoryTest, CountsThatAreMissingGiveNoGrowth) {
  add_run(journal(), day_hour(0),
          {article("甲", "https://a/1", ""), article("乙", "https://a/2", "3")});
  const long long now = add_run(
      journal(), day_hour(1), {article("甲", "https://a/1", "5"), article("乙", "https://a/2", "")},
      JournalRunState::active);
  // The article is known but one of its two counts is missing, first the earlier and then the
  // current one. Reading a blank as zero would report a growth of 5 here.
  EXPECT_EQ(history().compare(now, article("甲", "https://a/1", "5")), (RowComparison{false, {}}));
  EXPECT_EQ(history().compare(now, article("乙", "https://a/2", "")), (RowComparison{false, {}}));
  for (const ArticleChange& change : history().changes(now)) {
    EXPECT_EQ(change.kind, ChangeKind::seen_before);
    EXPECT_FALSE(change.growth());
    EXPECT_FALSE(change.growth_per_day());
  }
}

TEST_P(HistoryTest, SchoolsNeverCollectedBeforeSaySoAndARunWithNoneAtAllHasOneRow) {
  const long long first = add_run(journal(), day_hour(0), {article("甲", "https://a/1", "1")});
  EXPECT_THAT(history().changes(first),
              ElementsAre(Field(&ArticleChange::kind, ChangeKind::no_earlier_run)));
  // A run of two schools, one collected before: that one is compared, the other says so.
  const long long now = journal().begin_run({{"学校A", {}}, {"学校B", {}}}, {}, "", day_hour(1));
  journal().add_record(now, {1, 1}, 0, article("甲", "https://a/1", "4"), true);
  journal().add_record(now, {2, 1}, 0, article("乙", "https://b/1", "4", "学校B"), true);
  journal().add_record(now, {2, 1}, 1, placeholder("学校C"), true);
  const std::vector<ArticleChange> changes = history().changes(now);
  // Three records give two changes: the only row of 学校C is a placeholder and produces none.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].kind, ChangeKind::seen_before);
  EXPECT_EQ(changes[0].growth(), 3);
  EXPECT_EQ(changes[1].kind, ChangeKind::first_collection);
  EXPECT_EQ(changes[1].school, "学校B");
  // Nothing to compare a placeholder with.
  EXPECT_EQ(history().compare(now, placeholder()), RowComparison{});
}

TEST_P(HistoryTest, ASchoolsHistoryHoldsEachArticleOnceWithItsCountPerRun) {
  const long long first =
      add_run(journal(), day_hour(0),
              {article("甲", "https://a/1", "1"), article("乙", "https://a/2", "")});
  const long long second =
      add_run(journal(), day_hour(3),
              {article("甲", "https://a/moved/1", "4"), article("丙", "https://a/3", "2")});
  add_run(journal(), day_hour(3), {article("丁", "https://b/1", "2", "学校B")});

  const SchoolHistory all = history().school_history("学校A", std::nullopt);
  ASSERT_EQ(all.runs.size(), 2u);
  EXPECT_EQ(all.runs[0].id, first);
  EXPECT_EQ(all.runs[1].id, second);
  ASSERT_EQ(all.articles.size(), 3u);
  EXPECT_EQ(all.articles[0].title, "甲");
  EXPECT_EQ(all.articles[0].url, "https://a/moved/1");  // the latest address
  // The address changed between the runs, yet the title joins both counts under one article.
  EXPECT_EQ(all.articles[0].views_by_run,
            (std::map<long long, std::optional<long long>>{{first, 1}, {second, 4}}));
  // A run that saw the article without a count is present with an empty value; a run that did not
  // see it has no key at all. The second run is therefore missing here.
  EXPECT_EQ(all.articles[1].views_by_run,
            (std::map<long long, std::optional<long long>>{{first, std::nullopt}}));
  EXPECT_EQ(all.articles[2].title, "丙");

  const SchoolHistory recent = history().school_history("学校A", day_hour(1));
  // The cut-off at day 1 leaves only the run of day 3, with the two articles it recorded.
  ASSERT_EQ(recent.runs.size(), 1u);
  EXPECT_EQ(recent.articles.size(), 2u);
  EXPECT_THAT(history().school_history("学校Z", std::nullopt).articles, IsEmpty());
}

// The workbook's line chart: a school's total views per run, over the runs up to the one asked.
TEST_P(HistoryTest, ViewsOverRunsSumEachRunsCountsUpToTheRunAsked) {
  const long long first =
      add_run(journal(), day_hour(0),
              {article("甲", "https://a/1", "10"), article("乙", "https://a/2", "5")});
  add_run(journal(), day_hour(1), {article("丁", "https://b/1", "100", "学校B")});
  const long long third =
      add_run(journal(), day_hour(3),
              {article("甲", "https://a/1", "30"), article("丙", "https://a/3", "")});
  add_run(journal(), day_hour(5), {article("甲", "https://a/1", "50")});

  const ViewsOverRuns chart = views_over_runs(journal(), third);
  EXPECT_EQ(chart.run_times, (std::vector<std::string>{journal_time_text(day_hour(0)),
                                                       journal_time_text(day_hour(3))}));
  ASSERT_EQ(chart.schools.size(), 1u);  // 学校B is not in the run asked about
  // The first run sums to 10 + 5 = 15. The third gives 30, since the article without a count adds
  // nothing. The run of day 5 is later than the one asked about and is left out.
  EXPECT_EQ(chart.schools[0], (SchoolViewsOverRuns{"学校A", {std::optional<long long>(15), 30}}));
  // A school seen in one run only has nothing to draw.
  EXPECT_TRUE(views_over_runs(journal(), first).empty());
}

TEST_P(HistoryTest, ViewsOverRunsKeepTheSchoolsThatGrewMost) {
  // Twelve schools whose counts grew by 1 .. 12 between two runs: the line chart names ten, the
  // one that grew most first.
  std::vector<ArticleRecord> before, after;
  for (int i = 1; i <= 12; ++i) {
    // Adding 100 gives each school a distinct three-digit name that matches its later count, so
    // 学校112 is the one that grew by 12.
    const std::string school = "学校" + std::to_string(100 + i);
    const std::string address = "https://s" + std::to_string(i) + "/1";
    before.push_back(article("新闻", address, "100", school));
    after.push_back(article("新闻", address, std::to_string(100 + i), school));
  }
  // All twelve schools share one run entry here, so the chart has to take the school from the
  // records, not from the entry.
  add_run(journal(), day_hour(0), before);
  const long long last = add_run(journal(), day_hour(2), after);

  const ViewsOverRuns chart = views_over_runs(journal(), last);
  std::vector<std::string> named;
  for (const SchoolViewsOverRuns& line : chart.schools) named.push_back(line.school);
  // Growth of 12 down to 3 fills the ten places; 学校102 and 学校101, with 2 and 1, drop out.
  EXPECT_EQ(named,
            (std::vector<std::string>{"学校112", "学校111", "学校110", "学校109", "学校108",
                                      "学校107", "学校106", "学校105", "学校104", "学校103"}));
  EXPECT_EQ(chart.schools.front().totals, (std::vector<std::optional<long long>>{100, 112}));
}

TEST_P(HistoryTest, PruningRemovesOldRunsWithTheirRecordsButNeverAnActiveRun) {
  const long long old_written =
      add_run(journal(), day_hour(0), {article("甲", "https://a/1", "1")});
  const long long old_active =
      add_run(journal(), day_hour(1), {article("甲", "https://a/1", "2")}, JournalRunState::active);
  const long long recent = add_run(journal(), day_hour(5), {article("甲", "https://a/1", "3")});

  // Two runs started before day 2, but only the one that ended is removed and counted.
  EXPECT_EQ(journal().prune_runs_before(day_hour(2)), 1u);
  EXPECT_FALSE(journal().find_run(old_written));
  EXPECT_THAT(journal().records(old_written), IsEmpty());
  EXPECT_TRUE(journal().find_run(old_active));
  EXPECT_EQ(journal().records(recent).size(), 1u);
  // Repeating the call removes nothing, and the active run that is still older than the cut-off is
  // not counted either.
  EXPECT_EQ(journal().prune_runs_before(day_hour(2)), 0u);

  const long long newest = add_run(journal(), day_hour(6), {article("甲", "https://a/1", "4")});
  // The active run does not use up the one place to keep: the newest run that ended stays as well.
  EXPECT_EQ(journal().keep_latest_runs(1), 1u);  // `recent` goes; the active run stays
  EXPECT_FALSE(journal().find_run(recent));
  EXPECT_TRUE(journal().find_run(old_active));
  EXPECT_TRUE(journal().find_run(newest));
  // The history no longer sees what was removed.
  EXPECT_EQ(history().school_history("学校A", std::nullopt).runs.size(), 2u);
}

// A journal as the first version wrote it: its runs and records stay, its records get their keys,
// and later runs are compared with them.
TEST(JournalUpgrade, AFirstVersionJournalIsUpgradedInPlaceOnFirstOpen) {
  ScratchFolder folder;
  const fs::path file = folder / "journal.sqlite3";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // The version 1 tables come first, then the application id and user_version = 1, so that
    // Journal meets the file as its own but at the first version. The record columns contain no
    // article key, so the upgrade has to work it out.
    const std::string sql =
        std::string(journal_schema_v1()) +
        "PRAGMA application_id = " + std::to_string(JOURNAL_APPLICATION_ID) +
        "; PRAGMA user_version = 1;"
        "INSERT INTO runs (id, started_at, started_at_us, state, days, max_articles, max_pages, "
        "output_folder) VALUES (7, '2023-11-14 22:13:20', 1700000000000000, 'written', 30, 80, "
        "12, '/out');"
        "INSERT INTO run_entries VALUES (7, 1, '学校A', 'https://www.a.edu.cn/', 1);"
        "INSERT INTO records VALUES (7, 1, 1, 0, '学校A', '官网', '学校A', "
        "'https://www.a.edu.cn/', 'www.a.edu.cn', '是', '高', '校运会开幕', '2023-11-13', "
        "'http://www.a.edu.cn/info/1.htm', '10', '已抓到', '已识别公开浏览数字', '浏览：10');";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    // The raw connection is closed before Journal opens the file and changes its schema.
    sqlite3_close(db);
  }

  {
    Journal journal(file);
    EXPECT_EQ(journal.database().query_number("PRAGMA user_version"), JOURNAL_SCHEMA_VERSION);
    ASSERT_EQ(journal.records(7).size(), 1u);
    EXPECT_EQ(journal.records(7)[0].article_title, "校运会开幕");
    // The old record's address uses http and this one https; both give the same key, so the
    // comparison finds 25 - 10 = 15.
    const long long now = add_run(journal, day_hour(1),
                                  {article("校运会开幕", "https://www.a.edu.cn/info/1.htm", "25")},
                                  JournalRunState::active);
    EXPECT_EQ(RunHistory(journal).compare(now, journal.records(now)[0]),
              (RowComparison{false, 15}));
  }
  // Opened again: already current, nothing more to do.
  Journal again(file);
  // The two rows are the old record, whose key was filled in by the upgrade, and the one added
  // through Journal. The block above has closed the first Journal, so this reads what was stored
  // on disk.
  EXPECT_EQ(again.database().query_number(
                "SELECT count(*) FROM records WHERE article_key = 'www.a.edu.cn/info/1.htm'"),
            2);
}

}  // namespace
}  // namespace quorvane::testing
