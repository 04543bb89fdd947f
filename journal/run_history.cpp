/*
 * Compares a run with earlier runs in the journal, school by school. An article is matched by its
 * address key first and by its title key if that fails; a row whose own title key is empty is not
 * compared. compare() answers for one row through kept statements and a cached previous run,
 * changes() reads whole runs into memory to build the change table, and school_history() folds a
 * school's rows into timelines. View counts are read as text and stay optional once parsed, so an
 * article seen without a count differs from one not seen.
 */
#include "journal/run_history.h"

#include <limits>
#include <unordered_map>

#include "engine/core/whole_number.h"
#include "journal/article_identity.h"

namespace quorvane {

namespace {

// The queries below name their index for SQLite (index_hint): without statistics it prefers the
// records' primary key (run first), which reads a whole run to find one article or one school.
constexpr double MICROS_PER_DAY = 86'400'000'000.0;

LocalDateTime from_micros(long long value) {
  return LocalDateTime(std::chrono::microseconds(value));
}

std::optional<long long> views_of(const std::string& text) {
  return parse_whole_number(text);
}

// An earlier run's articles of one school, found by address or, failing that, by title.
class EarlierArticles {
 public:
  // Both maps hold positions in views_, so one article can be reached by either key. try_emplace
  // keeps the first entry for a repeated key, which with the caller's ordering is the earliest row
  // of the run. An empty title is not indexed, or untitled articles would match one another.
  void add(std::string article, std::string title, std::optional<long long> views) {
    const auto index = static_cast<long long>(views_.size());
    views_.push_back(views);
    by_article_.try_emplace(std::move(article), index);
    if (!title.empty()) by_title_.try_emplace(std::move(title), index);
  }
  // The article's count then (empty inner: seen without a count); empty outer: not seen.
  std::optional<std::optional<long long>> find(const std::string& article,
                                               const std::string& title) const {
    if (const auto found = by_article_.find(article); found != by_article_.end()) {
      return views_[static_cast<std::size_t>(found->second)];
    }
    if (const auto found = by_title_.find(title); found != by_title_.end()) {
      return views_[static_cast<std::size_t>(found->second)];
    }
    return std::nullopt;
  }

 private:
  std::vector<std::optional<long long>> views_;
  std::unordered_map<std::string, long long> by_article_;
  std::unordered_map<std::string, long long> by_title_;
};

EarlierArticles earlier_articles(JournalDatabase& db, long long run, const std::string& school) {
  JournalStatement query =
      db.prepare("SELECT article_key, title_key, view_count FROM records " +
                 db.index_hint("records_by_school") +
                 " WHERE school_key = ? AND run_id = ? "
                 "AND title_key != '' ORDER BY entry_index, source_index, ordinal");
  query.bind(1, school).bind(2, run);
  EarlierArticles articles;
  while (query.step()) articles.add(query.text(0), query.text(1), views_of(query.text(2)));
  return articles;
}

// A row that names only its school (or nothing): a school, or a run, with nothing to compare.
ArticleChange without_comparison(ChangeKind kind, const std::string& school = {}) {
  ArticleChange change;
  change.kind = kind;
  change.school = school;
  return change;
}

struct CurrentArticle {
  std::string article;
  std::string title_key;
  ArticleChange change;
};

}  // namespace

// Goes back from the run by id and takes the first ended run that has a titled article of the
// school. With runs 3, 5 and 8, where 5 has none for the school, run 8 gets 3.
std::optional<EarlierRun> RunHistory::previous_run(long long run, const std::string& school) {
  JournalStatement query = journal_.database().prepare(
      "SELECT id, started_at_us FROM runs WHERE id < ?1 AND state IN ('written', 'unwritten') "
      "AND EXISTS (SELECT 1 FROM records WHERE school_key = ?2 AND run_id = runs.id AND "
      "title_key != '') ORDER BY id DESC LIMIT 1");
  query.bind(1, run).bind(2, school);
  if (!query.step()) return std::nullopt;
  return EarlierRun{query.number(0), from_micros(query.number(1))};
}

// The cache key is the school alone, so one RunHistory must serve compare() for a single run. A
// missing previous run is kept as an empty value and not looked up again. References into a
// std::map survive later insertions, so the returned one stays valid.
const std::optional<EarlierRun>& RunHistory::cached_previous_run(long long run,
                                                                 const std::string& school) {
  auto found = previous_.find(school);
  if (found == previous_.end()) found = previous_.emplace(school, previous_run(run, school)).first;
  return found->second;
}

// Gives the default result when the title key is empty or the school has no previous run, and
// {true, empty} when the article is not in that run. If it is there, growth needs a count on both
// sides: 120 then and 150 now give 30, while a missing count gives {false, empty}.
RowComparison RunHistory::compare(long long run, const ArticleRecord& record) {
  const std::string title = title_key(record.article_title);
  if (title.empty()) return {};
  const std::string school = school_key(record);
  const std::optional<EarlierRun>& previous = cached_previous_run(run, school);
  if (!previous) return {};
  JournalDatabase& db = journal_.database();
  if (!by_article_) {
    by_article_.emplace(db.prepare("SELECT view_count FROM records " +
                                   db.index_hint("records_by_article") +
                                   " WHERE article_key = ? AND "
                                   "run_id = ? LIMIT 1"));
    by_title_.emplace(db.prepare("SELECT view_count FROM records " +
                                 db.index_hint("records_by_school") +
                                 " WHERE school_key = ? AND "
                                 "run_id = ? AND title_key = ? LIMIT 1"));
  }
  // Stays empty when no row is found; a row without a count gives an empty string instead, which
  // must not set off the title search.
  std::optional<std::string> then;
  by_article_->bind(1, article_key(record.article_url)).bind(2, previous->id);
  if (by_article_->step()) then = by_article_->text(0);
  // The value is copied out before the reset, which readies the kept statement for its next use.
  by_article_->reset();
  if (!then) {
    by_title_->bind(1, school).bind(2, previous->id).bind(3, title);
    if (by_title_->step()) then = by_title_->text(0);
    by_title_->reset();
  }
  if (!then) return {true, std::nullopt};
  const std::optional<long long> views_then = views_of(*then);
  const std::optional<long long> views_now = views_of(record.view_count);
  if (!views_then || !views_now) return {false, std::nullopt};
  return {false, *views_now - *views_then};
}

std::vector<ArticleChange> RunHistory::changes(long long run) {
  JournalDatabase& db = journal_.database();
  JournalStatement started = db.prepare("SELECT started_at_us FROM runs WHERE id = ?");
  started.bind(1, run);
  const long long now_us = started.step() ? started.number(0) : 0;

  // The run's articles by school, schools in the run's order, each article once.
  std::vector<std::string> schools;
  std::map<std::string, std::vector<CurrentArticle>> by_school;
  std::map<std::string, std::unordered_map<std::string, bool>> seen_in_run;
  JournalStatement query = db.prepare(
      "SELECT school_key, article_key, title_key, article_title, publish_time, article_url, "
      "view_count FROM records WHERE run_id = ? AND title_key != '' "
      "ORDER BY entry_index, source_index, ordinal");
  query.bind(1, run);
  while (query.step()) {
    std::string school = query.text(0);
    std::string article = query.text(1);
    // The first row for an article within a school wins; the same article key under another school
    // counts separately.
    if (!seen_in_run[school].emplace(article, true).second) continue;
    auto [slot, fresh] = by_school.try_emplace(school);
    // by_school is sorted by key, so the run's own order of schools is kept in this list.
    if (fresh) schools.push_back(school);
    ArticleChange change;
    change.school = school;
    change.title = query.text(3);
    change.publish_time = query.text(4);
    change.url = query.text(5);
    change.views_now = views_of(query.text(6));
    slot->second.push_back({std::move(article), query.text(2), std::move(change)});
  }

  std::vector<ArticleChange> rows;
  bool compared = false;
  for (const std::string& school : schools) {
    const std::optional<EarlierRun> previous = previous_run(run, school);
    if (!previous) {
      rows.push_back(without_comparison(ChangeKind::first_collection, school));
      continue;
    }
    compared = true;
    const EarlierArticles earlier = earlier_articles(db, previous->id, school);
    const std::string previous_time = journal_time_text(previous->started_at);
    // Both times are microseconds since the epoch: 36 hours apart is 129,600,000,000 /
    // 86,400,000,000 = 1.5 days.
    const double days =
        static_cast<double>(now_us - previous->started_at.time_since_epoch().count()) /
        MICROS_PER_DAY;
    std::vector<ArticleChange> seen;
    for (CurrentArticle& current : by_school[school]) {
      ArticleChange& change = current.change;
      change.previous_run_time = previous_time;
      change.days_between = days;
      // Tests the outer optional, so an article seen without a count is still seen_before, with
      // views_then left empty.
      if (const auto then = earlier.find(current.article, current.title_key)) {
        change.kind = ChangeKind::seen_before;
        change.views_then = *then;
        seen.push_back(std::move(change));
      } else {
        change.kind = ChangeKind::new_article;
        rows.push_back(std::move(change));
      }
    }
    for (ArticleChange& change : seen) rows.push_back(std::move(change));
  }
  // Replaces any first_collection rows gathered above, and also answers for a run with no titled
  // articles.
  if (!compared) return {without_comparison(ChangeKind::no_earlier_run)};
  return rows;
}

SchoolHistory RunHistory::school_history(const std::string& school,
                                         std::optional<LocalDateTime> since) {
  JournalStatement query = journal_.database().prepare(
      "SELECT records.run_id, runs.started_at_us, article_key, title_key, article_title, "
      "publish_time, article_url, view_count FROM records JOIN runs ON runs.id = records.run_id "
      "WHERE school_key = ?1 AND title_key != '' AND runs.started_at_us >= ?2 "
      "ORDER BY records.run_id, entry_index, source_index, ordinal");
  // Without a `since` the bound is the smallest 64-bit value, so one query text serves both cases.
  query.bind(1, school).bind(
      2, since ? since->time_since_epoch().count() : std::numeric_limits<long long>::min());
  SchoolHistory history;
  std::unordered_map<std::string, std::size_t> by_article;
  std::unordered_map<std::string, std::size_t> by_title;
  while (query.step()) {
    const long long run = query.number(0);
    // Rows arrive ordered by run id, so comparing with the last run listed is enough to list each
    // run once.
    if (history.runs.empty() || history.runs.back().id != run) {
      history.runs.push_back({run, from_micros(query.number(1))});
    }
    std::string article = query.text(2);
    std::string title = query.text(3);
    std::size_t index = history.articles.size();
    if (const auto found = by_article.find(article); found != by_article.end()) {
      index = found->second;
    } else if (const auto same_title = by_title.find(title); same_title != by_title.end()) {
      index = same_title->second;  // the site moved the article to a new address
    } else {
      history.articles.emplace_back();
    }
    // Both keys are tied to the timeline, so an address first matched by title is found directly
    // later. Rows with address and title A/T, then B/T, then B/U land in one timeline, because the
    // second row tied B to it.
    by_article.try_emplace(std::move(article), index);
    by_title.try_emplace(std::move(title), index);
    ArticleTimeline& timeline = history.articles[index];
    // Later rows overwrite these fields, which leaves the latest values; the count below keeps the
    // first row of each run instead.
    timeline.title = query.text(4);
    timeline.publish_time = query.text(5);
    timeline.url = query.text(6);
    timeline.views_by_run.try_emplace(run, views_of(query.text(7)));
  }
  return history;
}

}  // namespace quorvane
