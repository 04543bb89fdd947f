// The collection run: settles each entry's sources, crawls them one at a time, hands each
// source's rows over when its crawl has ended, and writes the run's file at the end.
#include <unordered_set>

#include "engine/core/text_helpers.h"
#include "engine/core/unicode_text.h"
#include "engine/run/collection_engine.h"
#include "export/write_output.h"

namespace quorvane {

namespace {

std::string display_name_of(const std::string& school, const InputEntry& entry, size_t idx) {
  if (!school.empty()) return school;
  if (!entry.manual_sources.empty()) {
    std::string host = get_domain(entry.manual_sources.front());
    if (!host.empty()) return host;
  }
  return "对象" + std::to_string(idx);
}

}  // namespace

CollectionEngine::CollectionEngine(RunChannel& channel, std::string search_base)
    : channel_(channel), search_base_(std::move(search_base)), clock_(&local_now) {}

void CollectionEngine::set_clock(Clock clock) {
  clock_ = clock ? std::move(clock) : Clock(&local_now);
}

std::vector<SourceDefinition> CollectionEngine::resolve_sources_for_entry(
    const std::string& school_name, const std::vector<std::string>& addresses) {
  if (addresses.empty()) {
    if (school_name.empty()) return {};
    return discover_school_sites(school_name);
  }
  std::vector<SourceDefinition> sources;
  std::unordered_set<std::string> taken_hosts;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const std::string host = get_domain(addresses[i]);
    // Hosts compare as texts: a.edu.cn and www.a.edu.cn are two sources.
    if (host.empty() || !taken_hosts.insert(host).second) continue;
    const std::string name = school_name.empty() ? "官网入口" + std::to_string(i + 1) : school_name;
    sources.push_back({std::string(SOURCE_TYPE_OFFICIAL), name, addresses[i], {host}});
  }
  return sources;
}

void CollectionEngine::worker_collect(const std::vector<InputEntry>& entries, long long days,
                                      long long max_articles, long long max_pages) {
  try {
    const std::optional<LocalDateTime> cutoff = subtract_days(clock_(), days);
    if (!cutoff) {
      channel_.put_event(RunEvent::error("回溯天数 " + std::to_string(days) +
                                         " 使截止时间超出公元 1 至 9999 年，无法计算"));
      return;
    }
    run_entries(entries, *cutoff, max_articles, max_pages);
  } catch (const std::exception& failure) {
    channel_.put_event(RunEvent::error(failure.what()));
  } catch (...) {
    channel_.put_event(RunEvent::error("采集过程中发生未知错误"));
  }
}

void CollectionEngine::run_entries(const std::vector<InputEntry>& entries, LocalDateTime cutoff,
                                   long long max_articles, long long max_pages) {
  const size_t n = entries.size();
  channel_.log("开始采集，共 " + std::to_string(n) + " 条输入。");
  std::vector<ArticleRecord> all_records;
  for (size_t idx = 1; idx <= n; ++idx) {
    const InputEntry& entry = entries[idx - 1];
    const std::string school = trim_space(entry.school_name);
    const std::string display_name = display_name_of(school, entry, idx);
    channel_.log("===== [" + std::to_string(idx) + "/" + std::to_string(n) + "] " + display_name +
                 " =====");

    const std::vector<SourceDefinition> sources =
        resolve_sources_for_entry(school, entry.manual_sources);
    if (sources.empty()) {
      channel_.log("未找到可用入口：" + display_name);
      ArticleRecord placeholder = make_entry_placeholder(display_name);
      channel_.put_event(RunEvent::row(placeholder));
      all_records.push_back(std::move(placeholder));
      continue;
    }
    for (const SourceDefinition& source : sources) {
      channel_.log("锁定入口：" + source.type + " | " + source.name + " | " + source.url);
      std::vector<ArticleRecord> records =
          crawl_source(display_name, source.type, source.name, source.url, source.whitelist_domains,
                       cutoff, max_articles, max_pages);
      // A source's rows go out together, after the crawler's closing line.
      for (const ArticleRecord& record : records) channel_.put_event(RunEvent::row(record));
      all_records.insert(all_records.end(), std::make_move_iterator(records.begin()),
                         std::make_move_iterator(records.end()));
    }
  }
  const std::string path = write_output(all_records, channel_.current_output_dir());
  channel_.put_event(RunEvent::done(path));
}

}  // namespace quorvane
