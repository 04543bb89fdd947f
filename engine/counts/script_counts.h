// Reading the view counts that article pages fill in with a script: the page's display call is
// made through the source's fetcher (its cookies, time-outs and size cap), only on the article's
// own site, never to a counting endpoint, and at most once per article in a run; every count a
// reply gives is written in the run's book, so a batch reply serves the articles it names.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/counts/count_calls.h"
#include "engine/fetch/page_fetcher.h"
#include "engine/page/article_reading.h"

namespace quorvane {

// The counts read in one run, shared by all its sources and safe to share between threads: when
// two sources crawled at the same time meet one article, the second waits for the first's reply.
class ScriptCountBook {
 public:
  // A new run: every article's count may be read once again.
  void clear();

 private:
  friend class ScriptCountReader;
  struct Entry {
    std::string value;
    std::string problem;  // why the one reading of the run gave no value
  };
  std::mutex mutex_;
  std::condition_variable settled_;
  std::unordered_map<std::string, Entry> known_;  // by CountSlot::key
  std::unordered_set<std::string> pending_;       // asked for, reply not in yet
};

struct ScriptCount {
  std::string value;       // digits; "" when there is none
  std::string text;        // the page's view label and the value, as a browser shows them
  std::string problem;     // why there is no value; "" when there is one
  bool requested = false;  // a request went out (not answered from the run's book)
};

// Why an article's script-shown count stayed empty.
struct ScriptCountFailure {
  std::string call_url;
  std::string problem;
};

class ScriptCountReader {
 public:
  // The fetcher and the book must outlive the reader.
  ScriptCountReader(PageFetcher& http, ScriptCountBook& book) : http_(http), book_(book) {}

  // The count that `call`, found in the page at `article_address`, shows for the article.
  ScriptCount read(const CountCall& call, const std::string& article_address);

  // Fills the empty count of `reading` from the page's display call, if it has one. The failure
  // to tell the user, when a call was there but gave no count.
  std::optional<ScriptCountFailure> fill(const PageTree& page, const std::string& article_address,
                                         ArticleReading& reading);

 private:
  // Makes the call and returns what it taught about each of its slots.
  ScriptCount ask(const CountCall& call, const std::string& article_address,
                  std::unordered_map<std::string, ScriptCountBook::Entry>& learned);

  PageFetcher& http_;
  ScriptCountBook& book_;
};

// The count text of a value: the page's label, or "浏览次数" when it writes none.
std::string count_text(const std::string& label, const std::string& value);

}  // namespace quorvane
