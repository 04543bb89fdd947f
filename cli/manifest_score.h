// The fidelity report: how often a reading of article pages equals a person's reading, over a
// manifest of saved pages. The manifest is tab-separated with a header row; its columns file,
// url, encoding, title, date and views are found by name, and files are relative to it.
//
// How a person's reading is compared:
// - Rows whose title is "-" are not article pages (lists, search results) and are skipped.
// - Texts are compared with all whitespace removed.
// - A date of "?" (or empty) means the page shows no publication date: an empty reading is right.
// - Views: digits are the count the page shows. "none" means the page shows no count, so an
//   empty reading is right and any number is a wrong count. "script" means the count is written
//   by a script only when a browser runs the page (often by a request that also adds a visit);
//   the saved page holds no number and the tool runs no script, so the same holds as for
//   "none". "?" is read the same way.
// - A wrong count is a non-empty count that differs from the person's reading.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/page/page_tree.h"
#include "engine/page/reading/person_reader.h"

namespace quorvane::cli {

struct ArticleValues {
  std::string title;
  std::string date;
  std::string views;
};

// A way of reading one article page; the hint carries the manifest's address when it has one.
using ReadingFunction = std::function<ArticleValues(const PageTree&, const ArticleHint&)>;

ArticleValues read_with_exact_rules(const PageTree& page, const ArticleHint& hint);
ArticleValues read_as_person(const PageTree& page, const ArticleHint& hint);

struct ManifestScore {
  size_t articles = 0;
  size_t title_equal = 0;
  size_t date_equal = 0;
  size_t views_equal = 0;
  size_t wrong_counts = 0;
  std::vector<std::string> disagreements;  // one line each: file, field, read, person
};

// Throws std::runtime_error with a message naming the manifest or file when the manifest
// cannot be read, lacks a column, or names a file that cannot be opened.
ManifestScore score_manifest(const std::filesystem::path& manifest, const ReadingFunction& read);

// "title A/N date B/N views C/N wrong-counts W"
std::string summary_line(const ManifestScore& score);

// The page text of a saved file: decoded by the manifest's encoding cell when its first word
// names an encoding (as `inspect --encoding` does), else as a fetched body without a charset.
std::string decode_saved_page(const std::string& bytes, const std::string& encoding_cell);

}  // namespace quorvane::cli
