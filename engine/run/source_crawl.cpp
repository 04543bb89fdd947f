// One source's crawl as the run starts it: through the polite fetcher (robots.txt, pauses,
// Retry-After, blocks), at the address that answers (a typed address without a scheme falls
// back to plain HTTP when HTTPS finds no TLS server), by the crawl the settings choose; a
// source the site would not let the tool read gets a placeholder that says why.
#include "engine/run/crawl_records.h"
#include "engine/run/polite_fetcher.h"
#include "engine/run/run_steps.h"
#include "engine/run/site_crawl.h"

namespace quorvane {

namespace {

// The crawl's one placeholder, when the crawl made nothing else.
ArticleRecord* lone_placeholder(CrawlResult& result) {
  if (result.records.size() != 1) return nullptr;
  ArticleRecord& record = result.records.front();
  return record.article_url.empty() && record.status == STATUS_NO_ARTICLE ? &record : nullptr;
}

// Says why a source gave nothing when its site refused the tool.
void explain_refusal(const PoliteFetcher& fetcher, const std::string& start, CrawlResult& result) {
  ArticleRecord* placeholder = lone_placeholder(result);
  if (placeholder == nullptr) return;
  if (const std::optional<long> status = fetcher.blocked_with()) {
    placeholder->status = blocked_status_text(*status);
    placeholder->note =
        "网站防火墙返回了拦截或验证页面；本工具不运行验证脚本，本次采集不再访问该站点";
  } else if (const std::optional<std::string> line = fetcher.kept_out_by(start)) {
    placeholder->status = "网站 robots.txt 不允许访问入口页";
    placeholder->note = "robots.txt 规则：" + *line +
                        "；如确需采集，可取消勾选“遵守网站 robots.txt”或使用 --ignore-robots";
  }
}

}  // namespace

CrawlResult crawl(const CrawlContext& context) {
  HostManners own_manners;
  HostManners& manners = context.manners != nullptr ? *context.manners : own_manners;
  PoliteFetcher fetcher(context.http, manners, context.observer, context.stop, context.settings,
                        context.key);
  SourceDefinition source = context.source;
  if (source.https_assumed) source.url = fetcher.settle_start(source.url);
  const CrawlContext polite{
      fetcher, context.observer, context.stop,     context.script_counts, context.school_name,
      source,  context.cutoff,   context.settings, context.key,           &manners};
  CrawlResult result =
      context.settings.exact_rules ? crawl_by_fixed_rules(polite) : crawl_site(polite);
  if (!result.stopped) explain_refusal(fetcher, source.url, result);
  return result;
}

}  // namespace quorvane
