// Page parsing, article extraction and the per-page link passes over the real fixture pages,
// plus the shapes that would expose non-linear code: one 1 MB line, 50,000 sibling links,
// 20,000 meta blocks, and deeply nested markup (the parser's own worst case).
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/core/text_helpers.h"
#include "engine/fetch/body_decoder.h"
#include "engine/page/extraction.h"
#include "engine/page/page_links.h"
#include "engine/page/reading/person_reader.h"

namespace {

using namespace quorvane;

struct Page {
  std::string name;
  std::string text;
};

std::vector<Page> load_pages(const std::string& folder) {
  std::vector<Page> pages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QUORVANE_TEST_DATA) +
                                                               "/page/real/" + folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    pages.push_back({entry.path().filename().string(), decode_body(bytes.str(), "").text});
  }
  std::sort(pages.begin(), pages.end(),
            [](const Page& a, const Page& b) { return a.name < b.name; });
  return pages;
}

const std::vector<Page>& articles() {
  static const std::vector<Page> pages = load_pages("articles");
  return pages;
}

const std::vector<Page>& lists() {
  static const std::vector<Page> pages = load_pages("lists");
  return pages;
}

size_t total_bytes(const std::vector<Page>& pages) {
  size_t sum = 0;
  for (const Page& p : pages) sum += p.text.size();
  return sum;
}

void extract_all(const PageTree& tree) {
  benchmark::DoNotOptimize(pick_title(tree));
  benchmark::DoNotOptimize(find_meta_date(tree));
  benchmark::DoNotOptimize(extract_view_from_soup(tree));
}

void link_passes(const PageTree& tree, const std::string& address) {
  const std::vector<std::string> whitelist = {get_domain(address)};
  const auto links = whitelisted_links(tree, address, whitelist);
  PageFrontier frontier(address);
  frontier.mark_visited(frontier.take());
  section_pass(links, frontier, DEFAULT_MAX_PAGES);
  CandidateMap candidates;
  article_pass(links, candidates, DEFAULT_MAX_ARTICLES);
  benchmark::DoNotOptimize(candidates.size());
}

// CPU time of this thread in milliseconds: the machine is shared, so wall time says little.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs `work` over every page per iteration and reports the median CPU time of one page.
template <class Work>
void over_pages(benchmark::State& state, const std::vector<Page>& pages, Work work) {
  std::vector<double> per_page;
  for (auto _ : state) {
    for (const Page& page : pages) {
      const double start = thread_cpu_ms();
      work(page);
      per_page.push_back(thread_cpu_ms() - start);
    }
  }
  std::nth_element(per_page.begin(), per_page.begin() + per_page.size() / 2, per_page.end());
  state.counters["page_median_ms"] = per_page[per_page.size() / 2];
  state.counters["pages"] = static_cast<double>(pages.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total_bytes(pages)));
}

void BM_ArticlesParse(benchmark::State& state) {
  over_pages(state, articles(), [](const Page& page) {
    PageTree tree(page.text);
    benchmark::DoNotOptimize(tree.document());
  });
}
BENCHMARK(BM_ArticlesParse)->Unit(benchmark::kMillisecond);

void BM_ArticlesParseAndExtract(benchmark::State& state) {
  over_pages(state, articles(), [](const Page& page) {
    PageTree tree(page.text);
    extract_all(tree);
  });
}
BENCHMARK(BM_ArticlesParseAndExtract)->Unit(benchmark::kMillisecond);

void BM_ArticlesParseAndPersonReading(benchmark::State& state) {
  over_pages(state, articles(), [](const Page& page) {
    PageTree tree(page.text);
    benchmark::DoNotOptimize(read_like_a_person(tree, ArticleHint{}));
  });
}
BENCHMARK(BM_ArticlesParseAndPersonReading)->Unit(benchmark::kMillisecond);

// The person-grade reading's cost as a share of the parse, over the real articles: CPU time of
// the reading (headline, date, count) over CPU time of parsing the same pages. Also the largest
// share of any one page, where a layout could make the reading costly.
void BM_ArticlesPersonReadingShareOfParse(benchmark::State& state) {
  double parse_ms = 0;
  double read_ms = 0;
  double worst_share = 0;
  for (auto _ : state) {
    for (const Page& page : articles()) {
      const double start = thread_cpu_ms();
      PageTree tree(page.text);
      benchmark::DoNotOptimize(tree.document());
      const double parsed = thread_cpu_ms();
      benchmark::DoNotOptimize(read_like_a_person(tree, ArticleHint{}));
      const double read = thread_cpu_ms();
      parse_ms += parsed - start;
      read_ms += read - parsed;
      if (parsed - start > 0.5)
        worst_share = std::max(worst_share, (read - parsed) / (parsed - start));
    }
  }
  state.counters["reading_percent_of_parse"] = 100.0 * read_ms / parse_ms;
  state.counters["worst_page_percent"] = 100.0 * worst_share;
}
BENCHMARK(BM_ArticlesPersonReadingShareOfParse)->Unit(benchmark::kMillisecond);

void BM_ListsParse(benchmark::State& state) {
  over_pages(state, lists(), [](const Page& page) {
    PageTree tree(page.text);
    benchmark::DoNotOptimize(tree.document());
  });
}
BENCHMARK(BM_ListsParse)->Unit(benchmark::kMillisecond);

void BM_ListsParseAndLinkPasses(benchmark::State& state) {
  over_pages(state, lists(), [](const Page& page) {
    PageTree tree(page.text);
    link_passes(tree, "https://" + page.name.substr(0, page.name.find('-')) + "/");
  });
}
BENCHMARK(BM_ListsParseAndLinkPasses)->Unit(benchmark::kMillisecond);

// ---- shapes that would expose non-linear code ----

std::string one_long_line() {
  std::string html = "<html><head><title>长行页面的标题</title></head><body><p>";
  while (html.size() < (1u << 20)) html += "学校新闻 浏览 2024-01-01 abc ";
  return html + "</p></body></html>";
}

std::string sibling_links() {
  std::string html = "<h1>五万个链接的列表页面</h1><div class=list>";
  for (int i = 0; i < 50000; ++i) {
    html +=
        "<a href='/info/" + std::to_string(i) + ".htm'>学校新闻第" + std::to_string(i) + "条</a>";
  }
  return html + "</div>";
}

std::string meta_blocks() {
  std::string html = "<h1>两万个信息块的页面</h1>";
  for (int i = 0; i < 20000; ++i) {
    html += "<div class=info>发布时间：2024-01-01 浏览次数：" + std::to_string(i) +
            "</div><meta content='x" + std::to_string(i) + "'>";
  }
  return html;
}

std::string nested(int levels) {
  std::string html = "<title>嵌套</title>";
  for (int i = 0; i < levels; ++i) html += "<div class=info>";
  return html + "浏览次数：5";
}

void full_pipeline(benchmark::State& state, const std::string& html) {
  for (auto _ : state) {
    PageTree tree(html);
    extract_all(tree);
    link_passes(tree, "https://www.x.edu.cn/list/index.htm");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}

// The person-grade reading on the same shapes: it must stay linear too.
void person_reading(benchmark::State& state, const std::string& html) {
  for (auto _ : state) {
    PageTree tree(html);
    benchmark::DoNotOptimize(read_like_a_person(tree, ArticleHint{}));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}

void BM_PersonReadingShapes(benchmark::State& state) {
  static const std::string long_line = one_long_line();
  static const std::string links = sibling_links();
  static const std::string metas = meta_blocks();
  static const std::string deep = nested(1 << 20 >> 4);
  const std::string* shapes[] = {&long_line, &links, &metas, &deep};
  person_reading(state, *shapes[state.range(0)]);
}
BENCHMARK(BM_PersonReadingShapes)
    ->Arg(0)  // one 1 MB line
    ->Arg(1)  // 50,000 sibling links
    ->Arg(2)  // 20,000 meta blocks
    ->Arg(3)  // 65,536 levels of nesting
    ->Unit(benchmark::kMillisecond);

void BM_OneMegabyteLine(benchmark::State& state) {
  static const std::string html = one_long_line();
  full_pipeline(state, html);
}
BENCHMARK(BM_OneMegabyteLine)->Unit(benchmark::kMillisecond);

void BM_FiftyThousandSiblingLinks(benchmark::State& state) {
  static const std::string html = sibling_links();
  full_pipeline(state, html);
}
BENCHMARK(BM_FiftyThousandSiblingLinks)->Unit(benchmark::kMillisecond);

void BM_TwentyThousandMetaBlocks(benchmark::State& state) {
  static const std::string html = meta_blocks();
  full_pipeline(state, html);
}
BENCHMARK(BM_TwentyThousandMetaBlocks)->Unit(benchmark::kMillisecond);

// The parser alone on unclosed nesting: how the time grows with depth.
void BM_NestedParseOnly(benchmark::State& state) {
  const std::string html = nested(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PageTree tree(html);
    benchmark::DoNotOptimize(tree.document());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_NestedParseOnly)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The parser alone, without the markup guard that PageTree applies: the cost the guard avoids.
void BM_GumboNestedUnguarded(benchmark::State& state) {
  const std::string html = nested(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    benchmark::DoNotOptimize(output);
    gumbo_destroy_output(&options, output);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_GumboNestedUnguarded)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A whole 1 MB page of unclosed nesting through PageTree and the full pipeline.
void BM_OneMegabyteNestedGuarded(benchmark::State& state) {
  static const std::string html = nested(1 << 20 >> 4);  // 65,536 levels of 16 bytes each
  full_pipeline(state, html);
}
BENCHMARK(BM_OneMegabyteNestedGuarded)->Unit(benchmark::kMillisecond);

// Our extraction and passes on top of a nested page.
void BM_NestedFullPipeline(benchmark::State& state) {
  const std::string html = nested(static_cast<int>(state.range(0)));
  full_pipeline(state, html);
}
BENCHMARK(BM_NestedFullPipeline)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
