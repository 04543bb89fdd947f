/*
 * Measures how well a crawl of a saved site finds its recent articles, and at what cost.
 * crawl_saved_site() picks a date window from the site's article list, runs the command line
 * program against a proxy serving the saved files, and hands the output to score_rows(). Rows and
 * listed articles meet by path, so both sides must have the same form: no host, no leading slash,
 * lower case. The proxy's request log supplies the cost, and run_totals() condenses the scores of
 * several sites.
 */
#include "saved_site_score.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/core/local_clock.h"
#include "engine/platform/utf8_path.h"
#include "test_files.h"

namespace quorvane::testing {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 text pass through
// untouched.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Empty fields between tabs are kept, but a tab at the very end adds none: "a", tab, tab, "b", tab
// gives three fields. Callers check the count before indexing.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
  return out;
}

// The lines of a text file without their line ends.
std::vector<std::string> file_lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path_to_utf8(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Date parse_date(const std::string& text, const fs::path& file) {
  int year = 0;
  unsigned month = 0, day = 0;
  char rest = 0;
  // The final %c is there to catch trailing text: "2024-05-01x" converts four items instead of
  // three and is refused. Impossible days such as 2023-02-30 are left to date.ok().
  const bool read = std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &rest) == 3;
  const Date date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  if (!read || !date.ok()) {
    throw std::runtime_error("not a date in " + path_to_utf8(file) + ": " + text);
  }
  return date;
}

std::string date_text(Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The first `count` characters of UTF-8 text.
std::string first_characters(const std::string& text, int count) {
  size_t end = 0;
  for (int taken = 0; end < text.size() && taken < count; ++taken) {
    // Takes the lead byte, then the loop below takes the continuation bytes (binary 10xxxxxx), so
    // the cut never falls inside a character.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

// The address as it is scored: without "http(s)://host/", without fragment, in lower case.
std::string scored_path(const std::string& url) {
  static const std::regex origin("^https?://[^/]+/");
  // A host followed by /Info/1.HTM?a=1#top becomes info/1.htm?a=1: the query stays. An address
  // with no slash after its host does not match and keeps its origin.
  std::string path = std::regex_replace(url, origin, "", std::regex_constants::format_first_only);
  return lower(path.substr(0, path.find('#')));
}

// A reader of one flat JSON object: string keys, values of any plain kind.
class ObjectReader {
 public:
  explicit ObjectReader(const std::string& text) : text_(text) {}

  // Call once per reader, as at_ is not rewound. A repeated key keeps its last value; a trailing
  // comma or anything but space after the closing brace throws.
  std::map<std::string, std::string> read() {
    std::map<std::string, std::string> object;
    expect('{');
    skip_space();
    if (peek() == '}') {
      ++at_;
    } else {
      for (;;) {
        skip_space();
        std::string key = string();
        skip_space();
        expect(':');
        skip_space();
        object[key] = value();
        skip_space();
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect('}');
        break;
      }
    }
    skip_space();
    if (at_ != text_.size()) fail();
    return object;
  }

 private:
  // The zero byte at the end matches nothing that expect() asks for, so a cut-off line fails
  // instead of being read past its end.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r'))
      ++at_;
  }
  void expect(char c) {
    if (peek() != c) fail();
    ++at_;
  }
  [[noreturn]] void fail() const {
    throw std::runtime_error("not a JSON row at byte " + std::to_string(at_) + ": " + text_);
  }

  // Numbers and words like true come back as their text, ending at a comma, brace or space. null
  // becomes an empty string, so callers cannot tell it from "".
  std::string value() {
    if (peek() == '"') return string();
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ' ') ++at_;
    const std::string word = text_.substr(start, at_ - start);
    if (word.empty() || word == "{" || word.starts_with('[')) fail();
    return word == "null" ? "" : word;
  }

  // Each digit shifts in four bits, so 4e2d gives 0x4E2D. The length check up front keeps all four
  // reads inside the text.
  unsigned hex4() {
    if (at_ + 4 > text_.size()) fail();
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail();
      }
    }
    return code;
  }

  // Puts the high bits in a lead byte and six bits in each byte after it. 0x5B66 takes the
  // three-byte branch and gives E5 AD A6.
  static void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Bytes that are not escaped are copied as they are, so raw UTF-8 survives. Text that ends
  // before the closing quote throws, as does an unknown escape.
  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail();
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail();
      switch (const char escaped = text_[at_++]) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = hex4();
          // A character above U+FFFF comes as two escapes. For d83d and de00: 0x10000 + (0x3D <<
          // 10) + 0x200 = 0x1F600. If the second is not a low surrogate, both are consumed and
          // give one replacement character.
          if (code >= 0xD800 && code < 0xDC00 && text_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            const unsigned low = hex4();
            code = (low >= 0xDC00 && low < 0xE000)
                       ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)
                       : 0xFFFD;
          } else if (code >= 0xD800 && code < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form.
            code = 0xFFFD;
          }
          append_utf8(out, code);
          break;
        }
        default:
          fail();
      }
    }
  }

  // Held by reference, so the text must outlive the reader.
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

fs::path saved_sites_folder() {
  return path_from_utf8(QUORVANE_SAVED_SITES);
}

std::vector<SavedSite> read_saved_sites(const fs::path& root) {
  std::vector<SavedSite> sites;
  for (const std::string& line : file_lines(root / "SITES.tsv")) {
    // Skips blank lines, comments and the column heading.
    if (line.empty() || line.starts_with('#') || line.starts_with("host\t")) continue;
    const std::vector<std::string> parts = fields(line);
    if (parts.size() < 3) throw std::runtime_error("not a site line in SITES.tsv: " + line);
    SavedSite site{parts[0], parts[1], parts[2], {}, root / path_from_utf8(parts[0])};
    const fs::path list = root / path_from_utf8(site.host + ".ARTICLES.tsv");
    for (const std::string& row : file_lines(list)) {
      const std::vector<std::string> cells = fields(row);
      if (cells.size() < 2 || cells[0] == "path") continue;
      // Lower case to match scored_path(). Paths that differ only in case share one entry, and the
      // later line's date wins.
      site.articles[lower(cells[0])] = parse_date(cells[1], list);
    }
    // Without a dated article, article_window() would have no start date to choose.
    if (site.articles.empty()) throw std::runtime_error("no article in " + path_to_utf8(list));
    sites.push_back(std::move(site));
  }
  return sites;
}

Date local_today() {
  return Date{std::chrono::floor<std::chrono::days>(local_now())};
}

// The window opens on the date of the newest-th latest article, or of the oldest if the list is
// shorter. Everything from that day on counts, so it can hold more than `newest`: with 3 and days
// 10, 9, 8, 8, 5 it starts on day 8 and holds four.
ArticleWindow article_window(const SavedSite& site, Date today, int newest) {
  std::vector<Date> dates;
  for (const auto& [path, date] : site.articles) dates.push_back(date);
  if (dates.empty() || newest < 1) throw std::runtime_error("no article window for " + site.host);
  std::sort(dates.begin(), dates.end(), std::greater<>());
  ArticleWindow window;
  window.start = dates[std::min<size_t>(static_cast<size_t>(newest), dates.size()) - 1];
  for (const auto& [path, date] : site.articles) {
    if (date >= window.start) window.articles.emplace(path, date);
  }
  // Both end days count: a start on the 8th with today the 10th gives 3 days.
  window.days = (std::chrono::sys_days(today) - std::chrono::sys_days(window.start)).count() + 1;
  // Capped so that recall() does not expect more articles than MAX_ARTICLES.
  window.wanted = std::min<long long>(static_cast<long long>(window.articles.size()), MAX_ARTICLES);
  return window;
}

std::vector<std::map<std::string, std::string>> parse_row_lines(const std::string& output) {
  std::vector<std::map<std::string, std::string>> rows;
  std::stringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // Other output lines are ignored, but a line that opens with a brace and does not parse
    // throws, and no rows are returned.
    if (line.starts_with('{')) rows.push_back(ObjectReader(line).read());
  }
  return rows;
}

// Judges each row twice, independently. The site's pattern decides whether it is an article at
// all, which feeds precision(); the window's list decides whether it is one of the wanted ones,
// which feeds recall(). An older article can therefore be good for precision and add nothing to
// recall. The pattern is searched in the lower-cased path, so capitals in it would not match.
SiteScore score_rows(const SavedSite& site, const ArticleWindow& window,
                     const std::string& output) {
  const std::regex article(site.article_pattern);
  SiteScore score;
  score.host = site.host;
  score.window = window;
  for (const std::map<std::string, std::string>& fields : parse_row_lines(output)) {
    const auto url = fields.find("article_url");
    // A row without an address cannot be judged, so it counts in neither rate.
    if (url == fields.end() || url->second.empty()) continue;
    const auto title = fields.find("article_title");
    ScoredRow row{url->second, title == fields.end() ? "" : title->second, scored_path(url->second),
                  false};
    row.article = std::regex_search(row.path, article);
    // Has to come before the move below, which empties row.path.
    if (window.articles.contains(row.path)) score.found.insert(row.path);
    score.rows.push_back(std::move(row));
  }
  return score;
}

// A crawl without rows scores 0, which also avoids dividing by zero.
double SiteScore::precision() const {
  if (rows.empty()) return 0;
  const auto articles =
      std::count_if(rows.begin(), rows.end(), [](const ScoredRow& row) { return row.article; });
  return static_cast<double>(articles) / static_cast<double>(rows.size());
}

double SiteScore::recall() const {
  return window.wanted == 0
             ? 1.0
             : static_cast<double>(found.size()) / static_cast<double>(window.wanted);
}

// With nothing found the divisor is 1, so 40 wasted requests show as 40.
double SiteScore::requests_per_found() const {
  return static_cast<double>(requests) / static_cast<double>(std::max<size_t>(1, found.size()));
}

std::vector<std::string> SiteScore::missed() const {
  std::vector<std::pair<Date, std::string>> dated;
  for (const auto& [path, date] : window.articles) {
    if (!found.contains(path)) dated.emplace_back(date, path);
  }
  // Newest first; one day's articles by path.
  std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> paths;
  for (const auto& [date, path] : dated) {
    // The window may hold more articles than were wanted; the list stops at the wanted number,
    // keeping the newest.
    if (static_cast<long long>(paths.size()) == window.wanted) break;
    paths.push_back(path);
  }
  return paths;
}

std::string SiteScore::line() const {
  char text[512];
  std::snprintf(text, sizeof text,
                "%-22s rows %3zu  precision %5.1f%%  recall %5.1f%% (%zu/%lld since %s)  "
                "requests %4lld (%.1f per found)  %5.1fs  exit %d",
                host.c_str(), rows.size(), 100 * precision(), 100 * recall(), found.size(),
                window.wanted, date_text(window.start).c_str(), requests, requests_per_found(),
                seconds, exit_code);
  return text;
}

// Empty when there is nothing to report. Titles are cut to 20 characters and missed paths to 15,
// to keep the report short. The at() lookup cannot fail, because missed() takes its paths from the
// same map.
std::string SiteScore::details() const {
  std::string text;
  std::string junk;
  for (const ScoredRow& row : rows) {
    if (!row.article) junk += (junk.empty() ? "" : " | ") + first_characters(row.title, 20);
  }
  if (!junk.empty()) text += "    not articles: " + junk + "\n";
  std::string missing;
  const std::vector<std::string> paths = missed();
  for (size_t i = 0; i < paths.size() && i < 15; ++i) {
    missing += (missing.empty() ? "" : " ") + paths[i] + "(" +
               date_text(window.articles.at(paths[i])) + ")";
  }
  if (!missing.empty()) text += "    missed: " + missing + "\n";
  return text;
}

std::string RunTotals::line() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "sites %d  mean precision %.1f%%  mean recall %.1f%%  requests per found "
                "article %.1f",
                sites, 100 * mean_precision, 100 * mean_recall, requests_per_found);
  return text;
}

// Precision and recall are averaged per site, so a small site weighs as much as a large one. The
// cost is pooled instead: 10 requests for 1 article and 10 for 9 give 20 / 10 = 2.0, not the mean
// of the two ratios.
RunTotals run_totals(const std::vector<SiteScore>& scores) {
  RunTotals totals;
  totals.sites = static_cast<int>(scores.size());
  // Returns before the divisions by the number of scores.
  if (scores.empty()) return totals;
  long long requests = 0, found = 0;
  for (const SiteScore& score : scores) {
    totals.mean_precision += score.precision();
    totals.mean_recall += score.recall();
    requests += score.requests;
    found += static_cast<long long>(score.found.size());
  }
  totals.mean_precision /= static_cast<double>(scores.size());
  totals.mean_recall /= static_cast<double>(scores.size());
  totals.requests_per_found =
      static_cast<double>(requests) / static_cast<double>(std::max<long long>(1, found));
  return totals;
}

SiteCrawl crawl_saved_site(const SavedSite& site, const std::vector<std::string>& extra_arguments,
                           Date today) {
  // Comes first, so a site without a usable window throws before a proxy or a program is started.
  const ArticleWindow window = article_window(site, today);
  ScratchFolder out;
  SavedSiteProxy proxy;
  proxy.add_site(site.host, site.folder);
  proxy.start();
  std::vector<std::string> arguments = {"run",    "-",
                                        "--days", std::to_string(window.days),
                                        "--out",  path_to_utf8(out.path()),
                                        "--rows", "--no-journal"};
  // The caller's arguments go after the fixed ones.
  arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
  const auto started = std::chrono::steady_clock::now();
  // http_proxy sends the run's requests to the local proxy, which answers for the site's real host
  // name from the saved folder. Only this call is timed.
  CommandResult result = run_cli(arguments, site.school + " http://" + site.host + "/\n",
                                 {{"http_proxy", proxy.url()}, {"no_proxy", ""}, {"NO_PROXY", ""}});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Joins the proxy's thread, so its request log is complete before it is read below.
  proxy.stop();
  // Braces evaluate left to right, so score_rows() reads result.out before result is moved away.
  // After this line only crawl.result may be used.
  SiteCrawl crawl{score_rows(site, window, result.out), proxy.requests(), std::move(result)};
  // Counts only what this site's host was asked for; requests to other hosts and CONNECT attempts
  // stay in the full log without raising the cost.
  crawl.score.requests = static_cast<long long>(proxy.site_requests(site.host).size());
  crawl.score.seconds = seconds;
  crawl.score.exit_code = crawl.result.exit_code;
  return crawl;
}

}  // namespace quorvane::testing
