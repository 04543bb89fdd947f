/*
 * Turns the table of count systems into concrete calls found in a page: script text is searched by
 * pattern and elements by class, the captured arguments fill address templates, and each match
 * becomes a CountCall with its slots. find_count_call then chooses among them by the numbers in
 * the page's address and the label before the node. narrowed rebuilds a batch call for fewer
 * slots, and is_display_endpoint is the test to apply to an address before requesting it. Calls
 * hold pointers into the table behind count_systems(), which must stay in place while they are
 * used.
 */
#include "engine/counts/count_calls.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/ascii_case.h"
#include "engine/core/icu_regex.h"
#include "engine/core/text_helpers.h"
#include "engine/page/page_links.h"
#include "engine/page/uri_reference.h"

namespace quorvane {

namespace {

using Where = DisplayCallForm::Where;

// Text pieces before a call in which its view label may stand ("浏览次数：", "(点击：").
constexpr std::size_t LABEL_PIECES = 3;

// Each pattern is set only for the forms that need it, so the form's `where` must be checked
// before one is dereferenced.
struct CompiledForm {
  std::optional<Regex> pattern;     // inline_script forms
  std::optional<Regex> id_pattern;  // element_attribute forms
};

// Compiles the patterns of the whole table on first use and finds a form's by the form's address.
// Pass the object inside count_systems() itself: a copy has another address, and at() would throw.
const CompiledForm& compiled(const DisplayCallForm& form) {
  static const auto forms = [] {
    std::unordered_map<const DisplayCallForm*, CompiledForm> out;
    for (const CountSystem& system : count_systems()) {
      for (const DisplayCallForm& f : system.display_calls) {
        CompiledForm c;
        if (f.where == Where::inline_script) c.pattern.emplace(f.pattern);
        if (!f.id_pattern.empty()) c.id_pattern.emplace(f.id_pattern);
        out.emplace(&f, std::move(c));
      }
    }
    return out;
  }();
  return forms.at(&form);
}

// A view label at the end of the text before the count's place; brackets may stand between.
const Regex& trailing_view_label() {
  static const Regex pattern(
      R"((浏览次数|浏览量|浏览数|浏览人次|浏览|点击次数|点击量|点击数|点击率|点击|阅读次数|阅读量|阅读数|阅读|访问次数|访问量|访问|查看次数|查看)\s*([:：]?)[\s\[\]()（）【】]*$)");
  return pattern;
}

// Joins the label word and its colon and drops spaces and brackets, so text ending in "(点击：" gives
// "点击：". The pattern is anchored at the end, so a label followed by other words is not taken.
std::string label_before(const PageNode& node) {
  const std::optional<RegexMatch> match =
      trailing_view_label().find_first(node.text_before(" ", LABEL_PIECES));
  return match ? match->groups[0] + match->groups[1] : "";
}

struct Arguments {
  std::string click_type;
  std::string owner;
  std::string id;
  std::vector<std::string> ids;
};

// Splits on everything but ASCII digits and keeps leading zeros, since the runs are compared as
// text: "'012', 34" gives "012" and "34".
std::vector<std::string> digit_runs(std::string_view text) {
  std::vector<std::string> runs;
  std::string run;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(std::move(run));
      // A moved-from string has an unspecified value, so it is emptied before the next run.
      run.clear();
    }
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

// Pairs each capturing group with the meaning at the same position in form.arguments; a pattern
// and its argument list must therefore be changed together. The shorter of the two ends the loop.
Arguments arguments_of(const DisplayCallForm& form, const RegexMatch& match) {
  Arguments out;
  for (std::size_t i = 0; i < form.arguments.size() && i < match.groups.size(); ++i) {
    const std::string& value = match.groups[i];
    switch (form.arguments[i]) {
      case CallArgument::click_type:
        out.click_type = value;
        break;
      case CallArgument::owner:
        out.owner = value;
        break;
      case CallArgument::id:
        out.id = value;
        break;
      case CallArgument::ids:
        out.ids = digit_runs(value);
        break;
    }
  }
  if (!form.batch) out.ids = {out.id};
  return out;
}

std::string joined(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

// The address template with the call's arguments in place.
std::string filled(std::string_view address, const Arguments& args, std::string_view url) {
  // {url} is filled last, so placeholder-like text inside a page's attribute is not filled in
  // turn.
  const std::pair<std::string_view, std::string> fields[] = {{"{ids}", joined(args.ids)},
                                                             {"{id}", args.id},
                                                             {"{owner}", args.owner},
                                                             {"{type}", args.click_type},
                                                             {"{url}", std::string(url)}};
  std::string out(address);
  for (const auto& [name, value] : fields) {
    // The search resumes after the inserted value, so a value that contains its own placeholder
    // cannot loop forever.
    for (std::size_t at = out.find(name); at != std::string::npos;
         at = out.find(name, at + value.size())) {
      out.replace(at, name.size(), value);
    }
  }
  return out;
}

// An address template of the table, filled and made absolute against the page.
std::string address_of(std::string_view address, std::string_view page_address,
                       const Arguments& args, std::string_view url) {
  return resolve_reference(page_address, filled(address, args, url));
}

// The call with its slots and address, from its arguments; `url` is an attribute's address.
CountCall make_call(const CountSystem& system, const DisplayCallForm& form,
                    std::string_view page_address, const Arguments& args, std::string written,
                    std::string_view url) {
  CountCall call;
  call.system = &system;
  call.form = &form;
  call.written = std::move(written);
  call.owner = args.owner;
  call.click_type = args.click_type;
  call.url = address_of(form.address, page_address, args, url);
  // A one-article call is its own key: the address requested also names the count.
  if (!form.batch) {
    call.slots.push_back({args.id, call.url});
    return call;
  }
  // Each slot is keyed by the address a one-article call would have. For id 12, owner 34 and type
  // wbnews that ends in "clickid=12&owner=34&clicktype=wbnews", the same key whether the count
  // comes from a batch or from a single call.
  for (const std::string& id : args.ids) {
    Arguments one = args;
    one.id = id;
    call.slots.push_back({id, address_of(system.single_address, page_address, one, url)});
  }
  return call;
}

// Keeps the node beside the call because the label is read from the text before it, and only once
// a call is being considered.
struct FoundCall {
  CountCall call;
  PageNode node;
};

// An inline script with its text.
struct InlineScript {
  PageNode node;
  std::string text;
};

// Scripts with a src attribute are left out. The texts are gathered once and shared by the script
// forms of the table.
std::vector<InlineScript> inline_scripts(const PageTree& page) {
  std::vector<InlineScript> out;
  for (const PageNode& script : page.select("script")) {
    if (!script.has_attribute("src")) out.push_back({script, script.inner_data()});
  }
  return out;
}

// One script may hold several calls, and each match becomes a separate candidate.
void find_in_scripts(const std::vector<InlineScript>& scripts, std::string_view page_address,
                     const CountSystem& system, const DisplayCallForm& form,
                     std::vector<FoundCall>& found) {
  for (const InlineScript& script : scripts) {
    for (const RegexMatch& match : compiled(form).pattern->find_all(script.text)) {
      const Arguments args = arguments_of(form, match);
      found.push_back({make_call(system, form, page_address, args, match.whole, ""), script.node});
    }
  }
}

void find_in_attributes(const PageTree& page, std::string_view page_address,
                        const CountSystem& system, const DisplayCallForm& form,
                        std::vector<FoundCall>& found) {
  for (const PageNode& element : page.select("." + std::string(form.pattern))) {
    const std::string url = element.attribute(form.attribute);
    if (url.empty()) continue;
    // The number comes out of the address itself: "?articleId=57" gives id "57". An element whose
    // address has no such number is passed over.
    const std::optional<RegexMatch> match = compiled(form).id_pattern->find_first(url);
    if (!match) continue;
    const Arguments args = arguments_of(form, *match);
    std::string written = std::string(form.attribute) + "=\"" + url + "\"";
    found.push_back(
        {make_call(system, form, page_address, args, std::move(written), url), element});
  }
}

// Every display call of an article's click type, in table order and then page order.
std::vector<FoundCall> article_calls(const PageTree& page, std::string_view page_address) {
  const std::vector<InlineScript> scripts = inline_scripts(page);
  std::vector<FoundCall> found;
  for (const CountSystem& system : count_systems()) {
    for (const DisplayCallForm& form : system.display_calls) {
      if (form.where == Where::inline_script) {
        find_in_scripts(scripts, page_address, system, form, found);
      } else {
        find_in_attributes(page, page_address, system, form, found);
      }
    }
  }
  // Drops calls that count something else, such as an attachment. A system with an empty
  // article_click_type keeps all its calls.
  std::erase_if(found, [](const FoundCall& f) {
    const std::string_view wanted = f.call.system->article_click_type;
    return !wanted.empty() && f.call.click_type != wanted;
  });
  return found;
}

// The numbers written in the address after its site: an article's number is among them.
std::unordered_set<std::string> numbers_in_address(std::string_view page_address) {
  // The "?" keeps the last number of the path apart from the first of the query: "/12" with query
  // "34" gives 12 and 34, not 1234.
  const UriParts parts = split_uri(page_address);
  const std::vector<std::string> runs = digit_runs(parts.path + "?" + parts.query.value_or(""));
  return {runs.begin(), runs.end()};
}

}  // namespace

std::optional<CountCall> find_count_call(const PageTree& page, std::string_view page_address) {
  std::vector<FoundCall> found = article_calls(page, page_address);
  const std::unordered_set<std::string> named = numbers_in_address(page_address);

  FoundCall* best = nullptr;
  // Below the lowest score, so that a lone call with neither a matching number nor a label is
  // still chosen.
  int best_score = -1;
  for (FoundCall& f : found) {
    if (f.call.form->batch) continue;
    f.call.label = label_before(f.node);
    // A matching number outweighs a label: number and label score 3, number alone 2, label alone
    // 1. The strict comparison below keeps the earlier call on a tie.
    const int score = (named.contains(f.call.slots[0].id) ? 2 : 0) + (f.call.label.empty() ? 0 : 1);
    if (score > best_score) {
      best = &f;
      best_score = score;
    }
  }
  if (best != nullptr) return std::move(best->call);

  // Reached only when no one-article call was found. The slot whose number the address names
  // becomes `article`, which later picks the count out of the reply by position.
  for (FoundCall& f : found) {
    const auto& slots = f.call.slots;
    const auto own = std::find_if(slots.begin(), slots.end(),
                                  [&](const CountSlot& slot) { return named.contains(slot.id); });
    if (own == slots.end()) continue;
    f.call.article = static_cast<std::size_t>(own - slots.begin());
    f.call.label = label_before(f.node);
    return std::move(f.call);
  }
  return std::nullopt;
}

// Keeps the slots in order and moves `article` to its new place. With slots 11, 12, 13, the
// article at index 2 and 11 rejected, the result holds 12 and 13, has `article` 1 and asks for
// "12,13". `keep` is not called for the article's own slot.
CountCall narrowed(const CountCall& call, std::string_view page_address,
                   const std::function<bool(const CountSlot&)>& keep) {
  if (!call.form->batch) return call;
  CountCall out = call;
  out.slots.clear();
  Arguments args{call.click_type, call.owner, "", {}};
  for (std::size_t i = 0; i < call.slots.size(); ++i) {
    if (i != call.article && !keep(call.slots[i])) continue;
    // Must come before the push: the current size is the index the article's slot is about to get.
    if (i == call.article) out.article = out.slots.size();
    out.slots.push_back(call.slots[i]);
    args.ids.push_back(call.slots[i].id);
  }
  out.url = address_of(call.form->address, page_address, args, "");
  return out;
}

bool is_display_endpoint(const CountSystem& system, std::string_view url) {
  // Escapes are decoded before the path is cut, so an escaped slash separates segments too.
  std::string segment = safe_unquote(split_uri(url).path);
  // Without a slash, npos + 1 wraps to 0 and the whole text is kept.
  segment = segment.substr(segment.find_last_of('/') + 1);
  // Java servlet addresses may carry ";jsessionid=..." after the name.
  segment = ascii_lower(segment.substr(0, segment.find(';')));
  // Only the address's segment is lowered, so the table's endpoints must be written in lower case
  // to match.
  for (std::string_view endpoint : system.display_endpoints) {
    if (segment == endpoint) return true;
  }
  return false;
}

}  // namespace quorvane
