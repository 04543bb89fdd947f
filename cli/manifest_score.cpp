/*
 * Measures a reading function against the values a person wrote into a manifest. score_manifest
 * locates the columns by name, then for each article row loads and decodes the saved page, calls
 * the given function, and compares title, date and views separately. Matches raise counters, while
 * differences become lines through note; summary_line prints the totals. The two reading functions
 * share one signature, so the scoring does not depend on which rules are used.
 */
#include "cli/manifest_score.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/fetch/body_decoder.h"
#include "engine/page/article_reading.h"
#include "engine/page/reading/page_lines.h"

namespace quorvane::cli {

namespace {

constexpr const char* REQUIRED_COLUMNS[] = {"file", "url", "encoding", "title", "date", "views"};

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  // getline yields no cell after a final tab. "a\tb\t" gives "a" and "b" in the loop, and the
  // third, empty cell is added here.
  if (!line.empty() && line.back() == '\t') cells.emplace_back();
  return cells;
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Used for the manifest and for its pages alike, so one page that cannot be opened ends the
  // whole score without a partial result.
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool is_web_address(const std::string& text) {
  return text.starts_with("http://") || text.starts_with("https://");
}

// What the person's reading expects of each field: "" where the page shows nothing.
std::string expected_date(const std::string& cell) {
  // Maps the person's mark to the empty text a reading gives when it finds no date, so that plain
  // equality decides.
  return cell == "?" ? std::string() : cell;
}
std::string expected_views(const std::string& cell) {
  return cell == "none" || cell == "script" || cell == "?" ? std::string() : cell;
}

void note(ManifestScore& score, const std::string& file, const char* field, const std::string& read,
          const std::string& person, bool wrong_count = false) {
  std::string line = file + "\t" + field + "\t读到「" + read + "」\t人工「" + person + "」";
  if (wrong_count) line += "\t错误数字";
  score.disagreements.push_back(std::move(line));
}

}  // namespace

// Differs from read_as_person only in the ReadingRules value; both pass on the same hint fields,
// so a difference in score comes from the rules.
ArticleValues read_with_exact_rules(const PageTree& page, const ArticleHint& hint) {
  const ArticleReading reading =
      read_article(page, {hint.address, hint.link_text, hint.guessed_date}, ReadingRules::exact);
  return {reading.title, reading.date, reading.view_count};
}

ArticleValues read_as_person(const PageTree& page, const ArticleHint& hint) {
  const ArticleReading reading =
      read_article(page, {hint.address, hint.link_text, hint.guessed_date}, ReadingRules::person);
  return {reading.title, reading.date, reading.view_count};
}

std::string decode_saved_page(const std::string& bytes, const std::string& encoding_cell) {
  std::string label;
  // Keeps the leading run of letters, digits, '-' and '_'. A cell such as "gbk (declared)" gives
  // "gbk", and a cell that starts with another character gives no label.
  for (char c : encoding_cell) {
    const bool name_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!name_char) break;
    label += c;
  }
  if (!label.empty()) {
    // A label that yields no decoded body is not an error; control falls through to the decoding
    // without a label.
    if (std::optional<DecodedBody> body = decode_with_label(bytes, label)) {
      return std::move(body->text);
    }
  }
  return decode_body(bytes, "").text;
}

ManifestScore score_manifest(const std::filesystem::path& manifest, const ReadingFunction& read) {
  std::istringstream rows(read_bytes(manifest));
  std::string header;
  if (!std::getline(rows, header)) {
    throw std::runtime_error(manifest.string() + " is empty; a manifest needs a header row");
  }
  std::map<std::string, size_t> column;
  const std::vector<std::string> names = split_tabs(header);
  // emplace keeps the first position when a column name occurs twice.
  for (size_t i = 0; i < names.size(); ++i) column.emplace(names[i], i);
  for (const char* name : REQUIRED_COLUMNS) {
    if (!column.contains(name)) {
      throw std::runtime_error(manifest.string() + " has no column \"" + name +
                               "\"; the header row needs file, url, encoding, title, date, views");
    }
  }

  ManifestScore score;
  std::string row;
  while (std::getline(rows, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    std::vector<std::string> cells = split_tabs(row);
    // Pads a short row with empty cells so that every column index is in range: 4 cells under 6
    // names become 6. The max keeps surplus cells from being cut off.
    cells.resize(std::max(cells.size(), names.size()));
    // at() cannot throw for the names used here, since all of them were checked against the header
    // above.
    auto cell = [&](const char* name) { return cells[column.at(name)]; };
    if (cell("title") == "-") continue;  // a list or search page, not an article

    const std::string file = cell("file");
    const std::string bytes = read_bytes(manifest.parent_path() / file);
    const PageTree page(decode_saved_page(bytes, cell("encoding")));
    ArticleHint hint;
    // Anything other than an http or https address leaves the hint's address at its default.
    if (is_web_address(cell("url"))) hint.address = cell("url");
    const ArticleValues values = read(page, hint);
    // Counted after the skips above, so N in the summary covers only rows that were really read.
    ++score.articles;

    const std::string title = cell("title");
    if (without_space(values.title) == without_space(title)) {
      ++score.title_equal;
    } else {
      note(score, file, "title", values.title, title);
    }
    if (values.date == expected_date(cell("date"))) {
      ++score.date_equal;
    } else {
      note(score, file, "date", values.date, cell("date"));
    }
    const std::string views = expected_views(cell("views"));
    if (without_space(values.views) == without_space(views)) {
      ++score.views_equal;
    } else {
      // Missing a count and inventing one are kept apart. If the person has "120" and the reading
      // is empty, only a disagreement is noted; if the person has "none" and the reading is "120",
      // it is also a wrong count.
      const bool wrong = !values.views.empty();
      if (wrong) ++score.wrong_counts;
      // Reports the cell as the person wrote it, so "none" and "script" stay distinguishable in
      // the line.
      note(score, file, "views", values.views, cell("views"), wrong);
    }
  }
  return score;
}

std::string summary_line(const ManifestScore& score) {
  const std::string n = std::to_string(score.articles);
  return "title " + std::to_string(score.title_equal) + "/" + n + " date " +
         std::to_string(score.date_equal) + "/" + n + " views " +
         std::to_string(score.views_equal) + "/" + n + " wrong-counts " +
         std::to_string(score.wrong_counts);
}

}  // namespace quorvane::cli
