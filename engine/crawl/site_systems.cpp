/*
 * Tells from the form of an address alone whether it is an article, the first page of a column's
 * list or a later page. A table holds one row of patterns per site system; the rows are compiled
 * once, on first use, and kept for the life of the program. A lookup reduces the address to its
 * lower-cased path and query and makes three passes over all rows, for articles, lists and later
 * pages, and the first match decides.
 */
#include "engine/crawl/site_systems.h"

#include <array>
#include <vector>

#include "engine/core/ascii_case.h"
#include "engine/core/icu_regex.h"
#include "engine/crawl/address_form.h"

namespace quorvane {

namespace {

// Each pattern may hold alternatives; all are matched against the lower-cased path and query.
constexpr std::array<SiteSystem, 15> SYSTEMS = {{
    {"博达 VSB", R"(/info/\d+/\d+\.s?html?$|/content\.jsp\?.*wbnewsid=\d+)",
     R"(/list\.jsp\?.*wbtreeid=\d+)",
     R"(^/(?:[a-z][\w-]*/)+\d+\.s?html?$|/list\.jsp\?.*pagenum=\d+)"},
    {"苏迪 WebPlus", R"(/c\d+a\d+/page\.(?:s?html?|psp)$)", R"(/list\.(?:s?html?|psp)$)",
     R"(/list\d+\.(?:s?html?|psp)$)"},
    {"TRS WCM", R"(/t\d{8}_\d+\.s?html?$)", R"(/index\.s?html?$)", R"(/index_\d+\.s?html?$)"},
    {"大汉 JCMS", R"(/art/\d{4}/\d{1,2}/\d{1,2}/art_\d+_\d+\.html$)", R"(/col/col\d+/index\.html$)",
     ""},
    {"SiteServer", R"(/contents/\d+/\d+\.html$)", R"(/channels/\d+\.html$)",
     R"(/channels/\d+_\d+\.html$)"},
    {"DedeCMS", R"(/plus/view\.php\?aid=\d+|^/a/(?:[\w-]+/)*\d+\.html$|/\d{4}/\d{4}/\d+\.html$)",
     R"(/plus/list\.php\?tid=\d+$|/list_\d+_1\.html$)",
     R"(/list_\d+_\d+\.html$|/plus/list\.php\?tid=\d+&.*pageno=\d+)"},
    {"PHPCMS", R"(/show-\d+-\d+-\d+\.html$|[?&]a=show&catid=\d+&id=\d+)",
     R"(/list-\d+-1\.html$|[?&]a=lists&catid=\d+$)",
     R"(/list-\d+-\d+\.html$|[?&]a=lists&catid=\d+&page=\d+)"},
    {"帝国 EmpireCMS",
     R"(/\d{4}-\d{2}-\d{2}/\d+\.html$|/e/action/showinfo\.php\?classid=\d+&id=\d+)",
     R"(/e/action/listinfo/?\?classid=\d+$)", R"(/index_\d+\.html$)"},
    {"动易 PowerEasy",
     R"(/showarticle\.asp\?articleid=\d+|/item/\d+\.aspx$|/article/(?:[\w-]+/)*\d+\.html$)",
     R"(/showclass\.asp\?classid=\d+$|/category_\d+/index\.aspx$)",
     R"(/showclass\.asp\?classid=\d+&page=\d+|/category_\d+/index_\d+\.aspx$)"},
    {"JEECMS", R"(/\d+\.jhtml$)", R"(/index\.jhtml$)", R"(/index_\d+\.jhtml$)"},
    {"科汛 KesionCMS", R"(/item/show\.asp\?m=\d+&d=\d+$)", R"(/item/list\.asp\?id=\d+$)",
     R"(/item/list\.asp\?id=\d+&page=\d+$)"},
    {"WordPress", R"(^/\?p=\d+$)", R"(^/\?cat=\d+$|^/category/[\w-]+/?$)",
     R"(^/category/[\w-]+/page/\d+/?$|^/\?cat=\d+&paged=\d+$)"},
    // Newspaper-style site groups of bureaus and universities: /content/2020-12/01/content_12.htm
    {"站群 content_", R"(/content_\d+\.s?html?$)", R"(/node_\d+\.s?html?$)",
     R"(/node_\d+_\d+\.s?html?$)"},
    // Systems that write the publication date into the folders of an article's address.
    {"日期目录", R"(/(?:19|20)\d{2}[-_]?\d{2}[-_/]?\d{2}(?:_\d{2})?/(?:[a-z]+[-_])?\d+\.s?html?$)",
     "", ""},
    // ASP and ASP.NET news systems that school offices build or buy.
    {"ASP 新闻系统",
     R"(/(?:news_?)?(?:show|detail|view|content|info)(?:news|article|info)?\.aspx?\?(?:[a-z]*id|id)=\d+$)",
     R"(/(?:news_?)?(?:list|class)(?:news|article)?\.aspx?\?(?:[a-z]*id|id)=\d+$)",
     R"(/(?:news_?)?(?:list|class)(?:news|article)?\.aspx?\?.*page=\d+)"},
}};

// A table row ready for matching. An empty list or later pattern becomes nullopt and is skipped,
// so "no such form" can't turn into a pattern that matches. The article pattern has no such
// escape: a new row must supply one.
struct CompiledSystem {
  Regex article;
  std::optional<Regex> list;
  std::optional<Regex> later;
};

const std::vector<CompiledSystem>& compiled() {
  // A function-local static is initialised once, on the first call, even when threads race to it.
  // Later lookups reuse the compiled patterns.
  static const std::vector<CompiledSystem> systems = [] {
    std::vector<CompiledSystem> out;
    for (const SiteSystem& s : SYSTEMS) {
      out.push_back({Regex(s.article),
                     s.list.empty() ? std::nullopt : std::optional<Regex>(Regex(s.list)),
                     s.later.empty() ? std::nullopt : std::optional<Regex>(Regex(s.later))});
    }
    return out;
  }();
  return systems;
}

}  // namespace

std::span<const SiteSystem> site_systems() {
  return SYSTEMS;
}

KnownAddress known_address(std::string_view address) {
  // The patterns are written in lower case, so "/Info/1001/2345.htm" fits only after this folding.
  // Those that begin with "^" count on the path coming first.
  const std::string target = ascii_lower(path_and_query(address));
  for (const CompiledSystem& s : compiled()) {
    // Articles are tried in every row before any list form. "/a/news/123.html" fits one row's
    // article pattern but also the first row's loose later-page pattern, so testing row by row
    // would take it for a later page.
    if (s.article.search(target)) return KnownAddress::article;
  }
  // A first page before a later one: one system's later pages are written as loosely as
  // "/column/2.htm", which another system's first pages ("/channels/18105.html") also fit.
  for (const CompiledSystem& s : compiled()) {
    // Within a row the later pattern may cover the first page too: "/list-3-1.html" fits both and
    // must be caught here, while "/list-3-2.html" falls through to the next pass.
    if (s.list && s.list->search(target)) return KnownAddress::list;
  }
  for (const CompiledSystem& s : compiled()) {
    // Reached only when no article or list pattern fits, as with "/news/2.htm".
    if (s.later && s.later->search(target)) return KnownAddress::later_list_page;
  }
  return KnownAddress::unknown;
}

}  // namespace quorvane
