// Input parsing and the text helpers on realistic sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/input_entries.h"
#include "engine/core/text_helpers.h"

namespace {

// Cycles through four line shapes by i % 4, so 10,000 lines hold 2,500 of each: a name with one
// address, a bare name, two addresses split by a full-width semicolon and ended by CRLF, and a
// name padded with ordinary and ideographic spaces.
std::string input_of_lines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    switch (i % 4) {
      case 0: text += "第" + std::to_string(i) + "中学 https://www.s" + std::to_string(i) + ".edu.cn/\n"; break;
      case 1: text += "某某大学附属小学，学校" + std::to_string(i) + "\n"; break;
      case 2: text += "www.x" + std::to_string(i) + ".edu.cn/xwzx；https://y.edu.cn/a b\r\n"; break;
      default: text += "  \u3000实验学校" + std::to_string(i) + "  \n"; break;
    }
  }
  return text;
}

// A 4,000-character page text: Chinese prose with spaces, line breaks and a late date.
std::string page_text() {
  std::string text;
  while (text.size() < 4000 * 3 - 200) text += "学校新闻 通知公告\u3000 校园动态\n\t 招生信息 ";
  // size() counts UTF-8 bytes: the loop adds 57-byte pieces until it reaches 11,800, so it stops
  // after 208 of them at 11,856. The 31-byte tail holds the text's only date, at the very end.
  return text + " 发布时间：2024年3月5日";
}

void BM_ParseInputEntries10k(benchmark::State& state) {
  // Built before the loop, so the timings cover the parsing and not the making of the input.
  const std::string text = input_of_lines(10000);
  for (auto _ : state) benchmark::DoNotOptimize(quorvane::parse_input_entries(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseInputEntries10k)->Unit(benchmark::kMillisecond);

void BM_ExtractDate4000(benchmark::State& state) {
  const std::string text = page_text();
  for (auto _ : state) benchmark::DoNotOptimize(quorvane::extract_date(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ExtractDate4000)->Unit(benchmark::kMicrosecond);

void BM_CleanText4000(benchmark::State& state) {
  const std::string text = page_text();
  for (auto _ : state) benchmark::DoNotOptimize(quorvane::clean_text(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CleanText4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
