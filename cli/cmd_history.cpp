// `quorvane-cli history`: a school's articles with their view count in each run the journal
// keeps, as a table or JSON; or removing the runs that started before a date.
#include <cstdio>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "engine/core/whole_number.h"
#include "engine/platform/utf8_path.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "journal/run_history.h"

namespace quorvane::cli {

namespace {

// Serves two requests on the run journal: show one school's articles, or delete old runs.
// cmd_history settles which is meant and rejects bad combinations before a journal is opened, then
// either calls prune or loads a SchoolHistory and passes it to print_table or print_json. Both
// printers walk the same runs and articles, and share count_text for a single count and newest_of
// for the closing date. Standard exceptions thrown while the journal is in use are caught once, in
// cmd_history, and give exit code 1.
const CommandSpec HISTORY = {
    "history",
    "usage: quorvane-cli history SCHOOL [--since DAYS] [--json] [--journal FILE|DB]\n"
    "       quorvane-cli history --prune-before DATE [--journal FILE|DB]\n"
    "\n"
    "Prints the articles of SCHOOL (the school's name as typed in the input, or the site's host\n"
    "for a line given by address alone) that the run journal holds, with their view count in\n"
    "each run: one tab-separated line per article, a header line first. An article is one\n"
    "article across runs by its address, or by its title when the address changed. In a run's\n"
    "column, \"-\" means not seen in that run and \"无\" seen without a count. A last line\n"
    "\"最近发布日期<TAB>DATE<TAB>距今天数<TAB>DAYS\" gives the newest publication date among them\n"
    "and the days from it to today (both empty when no article has a date).\n"
    "\n"
    "With --prune-before, removes instead every run that started before DATE (YYYY-MM-DD, local\n"
    "time) with all it kept; a run still being collected or waiting to be resumed stays.\n"
    "\n"
    "options:\n"
    "  --since DAYS         only the runs of the last DAYS days\n"
    "  --json               one JSON object instead of the table\n"
    "  --journal FILE|DB    the run journal (default: journal.sqlite3 in the user's data folder),\n"
    "                       or postgresql://USER@HOST[:PORT]/DB (password from PGPASSWORD or\n"
    "                       ~/.pgpass)\n"
    "  --prune-before DATE  remove the runs that started before DATE\n"
    "\n"
    "exit status: 0 on success, 1 when the journal cannot be read or holds no article of the\n"
    "school, 2 on bad arguments\n",
    {{"--since", OptionSpec::Kind::value},
     {"--json", OptionSpec::Kind::flag},
     {"--journal", OptionSpec::Kind::value},
     {"--prune-before", OptionSpec::Kind::value}},
    0,
    1,
    "SCHOOL"};

// Tells three cases apart: no entry for the run, an entry without a number, and a number. With
// json false they read "-", "无" and, say, "57"; with json true they read "", "null" and "57". The
// empty string is not a JSON value, so print_json has to test for it and leave that run out.
std::string count_text(const ArticleTimeline& article, long long run, bool json) {
  const auto found = article.views_by_run.find(run);
  if (found == article.views_by_run.end()) return json ? "" : "-";
  if (!found->second) return json ? "null" : "无";
  return std::to_string(*found->second);
}

// The newest publication day of the school's articles ("YYYY-MM-DD"), and the days since.
struct Newest {
  std::string date;
  // Empty when no article gave a valid date, and negative when the newest date lies after today.
  std::optional<long long> days_since;
};

Newest newest_of(const SchoolHistory& history) {
  Newest newest;
  for (const ArticleTimeline& article : history.articles) {
    // Shorter text cannot hold a whole YYYY-MM-DD. Only the first ten characters count, so
    // "2024-05-01 08:30" is taken as 2024-05-01.
    if (article.publish_time.size() < 10) continue;
    std::string day = article.publish_time.substr(0, 10);
    // Comparing strings is enough: dates of this fixed width sort by time, and any valid day beats
    // the initial empty string. The parse keeps text that is no date from winning.
    if (parse_ymd_midnight(day) && day > newest.date) newest.date = std::move(day);
  }
  if (const std::optional<LocalDateTime> date = parse_ymd_midnight(newest.date)) {
    using std::chrono::days;
    // Both sides are cut to whole days first, so the hour has no effect: with 2024-05-01 as the
    // newest date, any time on 2024-05-04 gives 3.
    newest.days_since =
        (std::chrono::floor<days>(local_now()) - std::chrono::floor<days>(*date)).count();
  }
  return newest;
}

void print_table(const SchoolHistory& history) {
  std::string line = "文章标题\t发布时间";
  for (const EarlierRun& run : history.runs) {
    line += "\t运行" + std::to_string(run.id) + " " + journal_time_text(run.started_at);
  }
  std::printf("%s\t文章链接\n", line.c_str());
  for (const ArticleTimeline& article : history.articles) {
    line = article.title + "\t" + article.publish_time;
    // Walks the runs in the header's order and adds a cell even for a run without this article,
    // which keeps the columns aligned.
    for (const EarlierRun& run : history.runs) {
      line += '\t';
      line += count_text(article, run.id, false);
    }
    std::printf("%s\t%s\n", line.c_str(), article.url.c_str());
  }
  const Newest newest = newest_of(history);
  // The temporary string made by to_string lives until printf returns, so its c_str stays valid
  // for the call.
  std::printf("最近发布日期\t%s\t距今天数\t%s\n", newest.date.c_str(),
              newest.days_since ? std::to_string(*newest.days_since).c_str() : "");
}

void print_json(const std::string& school, const SchoolHistory& history) {
  std::string json = "{\"school\":" + json_string(school) + ",\"runs\":[";
  for (std::size_t i = 0; i < history.runs.size(); ++i) {
    if (i > 0) json += ",";
    json += "{\"id\":" + std::to_string(history.runs[i].id) +
            ",\"started_at\":" + json_string(journal_time_text(history.runs[i].started_at)) + "}";
  }
  json += "],\"articles\":[";
  for (std::size_t i = 0; i < history.articles.size(); ++i) {
    const ArticleTimeline& article = history.articles[i];
    if (i > 0) json += ",";
    json += "{\"title\":" + json_string(article.title) +
            ",\"publish_time\":" + json_string(article.publish_time) +
            ",\"url\":" + json_string(article.url) + ",\"views\":[";
    // The loop index cannot decide the comma here, because runs may be skipped: when the first of
    // three runs is left out, the second must be written without a comma.
    bool first = true;
    for (const EarlierRun& run : history.runs) {
      const std::string count = count_text(article, run.id, true);
      if (count.empty()) continue;  // not seen in that run
      if (!first) json += ",";
      first = false;
      json += "{\"run\":" + std::to_string(run.id) + ",\"views\":" + count + "}";
    }
    json += "]}";
  }
  const Newest newest = newest_of(history);
  // Missing values become a bare null here, where the table prints empty fields.
  json += "],\"newest_date\":" + (newest.date.empty() ? "null" : json_string(newest.date)) +
          ",\"days_since\":" +
          (newest.days_since ? std::to_string(*newest.days_since) : std::string("null"));
  std::printf("%s}\n", json.c_str());
}

int prune(const JournalAddress& journal_file, const std::string& date) {
  const std::optional<LocalDateTime> before = parse_ymd_midnight(date);
  // Parsed before the journal is opened, so a mistyped date ends as a usage error and removes
  // nothing.
  if (!before) {
    return usage_error(HISTORY, "--prune-before needs a date YYYY-MM-DD, got \"" + date + "\"");
  }
  // Opening and pruning may throw; the try block in cmd_history around the call to prune handles
  // that.
  Journal journal(journal_file);
  const std::size_t removed = journal.prune_runs_before(*before);
  std::printf("已删除 %zu 次运行（开始于 %s 之前）\n", removed, date.c_str());
  return 0;
}

}  // namespace

int cmd_history(const Args& args) {
  CommandStart start = start_command(HISTORY, args);
  if (!start.command) return start.exit_code;
  const ParsedCommand& command = *start.command;
  const std::optional<std::string> journal_text = command.value("--journal");
  const std::optional<std::string> prune_date = command.value("--prune-before");
  if (prune_date &&
      (!command.operands.empty() || command.value("--since") || command.flag("--json"))) {
    return usage_error(HISTORY, "--prune-before goes alone (with --journal at most)");
  }
  if (!prune_date && command.operands.empty()) return usage_error(HISTORY, "no SCHOOL given");
  std::optional<LocalDateTime> since;
  if (const std::optional<std::string> text = command.value("--since")) {
    // since stays empty both for text that is not a whole number and for a negative one, so the
    // single test below reports either.
    const std::optional<long long> days = parse_whole_number(*text);
    if (days && *days >= 0) since = subtract_days(local_now(), *days);
    if (!since)
      return usage_error(HISTORY, "--since needs a number of days, got \"" + *text + "\"");
  }
  try {
    const JournalAddress journal_file = journal_address_or_default(journal_text);
    // Has to come before operands[0] is read, because a prune has no operand. Past this line the
    // earlier check guarantees a SCHOOL.
    if (prune_date) return prune(journal_file, *prune_date);
    const std::string& school = command.operands[0];
    Journal journal(journal_file);
    const SchoolHistory history = RunHistory(journal).school_history(school, since);
    // An empty result counts as a failure: the message goes to standard error and standard output
    // stays empty, with no bare header or empty JSON object.
    if (history.articles.empty()) {
      std::fprintf(stderr, "quorvane-cli: history: the journal %s holds no article of %s\n",
                   journal_file.display().c_str(), school.c_str());
      return 1;
    }
    if (command.flag("--json")) {
      print_json(school, history);
    } else {
      print_table(history);
    }
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvane-cli: history failed: %s\n", failure.what());
    return 1;
  }
}

}  // namespace quorvane::cli
