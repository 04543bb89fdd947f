// Writing a large result: 14 columns of realistic text per record, to the workbook (the build's
// form) and to CSV. Memory counters (Linux): records_mb is the resident size once the records
// are made, peak_mb the highest resident size while writing (the peak is reset first, so each
// benchmark reports its own), writer_mb their difference: what writing added.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/write_output.h"

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in megabytes.
double status_mb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0;
}

// Writing 5 to clear_refs resets the peak resident size to the current one.
void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::vector<quorvane::ArticleRecord> make_records(int count) {
  static const char* const kTitles[] = {
      "关于做好2024年春季学期开学工作的通知", "我校师生在全国大学生数学建模竞赛中再获佳绩",
      "学校召开党委理论学习中心组专题学习会议", "2024年硕士研究生招生复试录取工作方案公布",
      "图书馆关于寒假期间开放时间调整的公告"};
  std::vector<quorvane::ArticleRecord> records;
  records.reserve(count);
  for (int i = 0; i < count; ++i) {
    const std::string school = "示例市第" + std::to_string(i % 200 + 1) + "中学";
    const std::string host = "www.school" + std::to_string(i % 200 + 1) + ".edu.cn";
    quorvane::ArticleRecord r;
    r.school_name = school;
    r.source_type = "官网";
    r.source_name = school;
    r.source_url = "https://" + host + "/";
    r.source_domain = i % 3 == 0 ? "news." + host.substr(4) : host;
    r.is_main_domain = "是";
    r.trust_level = "高";
    r.article_title = kTitles[i % 5] + std::string("（第") + std::to_string(i) + "期）";
    r.publish_time = "2024-03-" + std::to_string(10 + i % 18);
    r.article_url = "https://" + host + "/info/1" + std::to_string(i % 900 + 100) + "/" +
                    std::to_string(100000 + i) + ".htm";
    const bool has_views = i % 4 != 0;
    r.view_count = has_views ? std::to_string(i % 5000) : "";
    r.status = has_views ? "已抓到" : "已抓到（未识别到浏览数字）";
    r.note = has_views ? "已识别公开浏览数字" : "页面未发现明显浏览数字字段";
    r.view_text_raw = has_views ? "浏览次数：" + r.view_count : "";
    records.push_back(std::move(r));
  }
  return records;
}

void write_records(benchmark::State& state, quorvane::OutputFormat format) {
  const auto records = make_records(static_cast<int>(state.range(0)));
  const double records_mb = status_mb("VmRSS:");
  reset_peak();
  const auto folder = std::filesystem::temp_directory_path() / "quorvane-bench-export";
  for (auto _ : state) {
    const std::string path = quorvane::write_output(records, folder.string(), format);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  const double peak_mb = status_mb("VmHWM:");
  state.counters["records_mb"] = records_mb;
  state.counters["peak_mb"] = peak_mb;
  state.counters["writer_mb"] = peak_mb - records_mb;
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(folder);
}

void Workbook(benchmark::State& state) {
  write_records(state, quorvane::default_output_format());
}
void Csv(benchmark::State& state) {
  write_records(state, quorvane::OutputFormat::csv);
}

BENCHMARK(Workbook)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(Csv)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
