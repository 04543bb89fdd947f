/*
 * Reads a page's script-filled count through a ScriptCountBook that readers share. fill finds the
 * call, read answers from the book or claims the keys still open, and ask sends the request and
 * collects what was learned. The book's mutex guards known_ and pending_, and it is not held
 * during the request. A key is pending from its claim until its outcome is stored, and readers of
 * that key wait meanwhile.
 */
#include "engine/counts/script_counts.h"

#include <vector>

#include "engine/core/ascii_case.h"
#include "engine/counts/count_reply.h"
#include "engine/page/uri_reference.h"

namespace quorvane {

namespace {

// Scheme and authority, compared without regard to case and without default ports.
std::string origin_of(std::string_view url) {
  const UriParts parts = split_uri(url);
  if (!parts.scheme || !parts.authority) return "";
  const std::string scheme = ascii_lower(*parts.scheme);
  std::string authority = ascii_lower(*parts.authority);
  authority = authority.substr(authority.find('@') + 1);
  const std::string default_port = scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
  if (!default_port.empty() && authority.ends_with(default_port)) {
    authority.resize(authority.size() - default_port.size());
  }
  return scheme + "://" + authority;
}

// Also the answer for a counting endpoint that a page names as its display address.
constexpr const char* REFUSED_ENDPOINT = "不是浏览量显示接口，拒绝请求（计数接口会增加访问量）";

// The emptiness test matters: two relative addresses would otherwise compare equal.
bool same_origin(std::string_view a, std::string_view b) {
  const std::string origin = origin_of(a);
  return !origin.empty() && origin == origin_of(b);
}

std::string evidence_of(const CountCall& call) {
  return "display call of the page's script (" + std::string(call.system->name) +
         "): " + (call.system->method == RequestMethod::post ? "POST " : "GET ") + call.url;
}

}  // namespace

// Only settled outcomes are forgotten. Pending keys belong to the readers that claimed them, which
// release them themselves.
void ScriptCountBook::clear() {
  std::lock_guard lock(mutex_);
  known_.clear();
}

std::string count_text(const std::string& label, const std::string& value) {
  if (label.empty()) return "浏览次数：" + value;
  // A full-width colon needs no space after it; a browser shows one after the others.
  return label.ends_with("：") ? label + value : label + " " + value;
}

// Both address checks come before the request, so a refused call sends nothing. `call` must be the
// narrowed one, because counts are stored by its slot positions.
ScriptCount ScriptCountReader::ask(
    const CountCall& call, const std::string& article_address,
    std::unordered_map<std::string, ScriptCountBook::Entry>& learned) {
  ScriptCount out;
  if (!is_display_endpoint(*call.system, call.url)) {
    out.problem = REFUSED_ENDPOINT;
  } else if (!same_origin(call.url, article_address)) {
    out.problem = "显示接口不在文章所在站点，不请求";
  } else {
    // Set before sending, so a request that fails still counts as made.
    out.requested = true;
    try {
      const ScriptReply reply = http_.send({call.system->method, call.url, article_address});
      ReplyCounts counts = counts_in_reply(call, reply);
      out.problem = std::move(counts.problem);
      for (std::size_t i = 0; i < counts.counts.size(); ++i) {
        learned[call.slots[i].key] = {counts.counts[i], ""};
      }
      if (out.problem.empty()) out.value = counts.counts[call.article];
    } catch (const FetchError& failure) {
      out.problem = failure.what();
    }
  }
  // A failure is recorded for the article alone. Other slots of a batch stay unknown and can be
  // asked for later.
  if (!out.problem.empty()) learned[call.slots[call.article].key] = {"", out.problem};
  return out;
}

ScriptCount ScriptCountReader::read(const CountCall& original, const std::string& article_address) {
  const std::string own_key = original.slots[original.article].key;
  std::vector<std::string> claimed;
  CountCall call;
  {
    std::unique_lock lock(book_.mutex_);
    // Waits while another reader is fetching this count. Afterwards the key may still be unknown,
    // for instance if that reader ended by an exception, and then this one claims it.
    book_.settled_.wait(lock, [&] { return !book_.pending_.contains(own_key); });
    if (const auto known = book_.known_.find(own_key); known != book_.known_.end()) {
      ScriptCount out;
      out.value = known->second.value;
      if (!out.value.empty()) out.text = count_text(original.label, out.value);
      if (!known->second.problem.empty()) {
        out.problem = known->second.problem + "（本次采集已读过一次，不再请求）";
      }
      return out;
    }
    // A batch call asks only for the counts that no one has read or is reading.
    call = narrowed(original, article_address, [&](const CountSlot& slot) {
      return !book_.known_.contains(slot.key) && !book_.pending_.contains(slot.key);
    });
    // Claimed under the same lock as the lookup, so two readers cannot both find a key free and
    // request it.
    for (const CountSlot& slot : call.slots) {
      book_.pending_.insert(slot.key);
      claimed.push_back(slot.key);
    }
  }

  std::unordered_map<std::string, ScriptCountBook::Entry> learned;
  // Whatever happens to the request, the claimed counts are settled and the waiting woken.
  struct Settle {
    ScriptCountBook& book;
    const std::vector<std::string>& claimed;
    std::unordered_map<std::string, ScriptCountBook::Entry>& learned;
    // Runs on return and on an exception alike. Releasing the keys and storing their outcomes
    // under one lock means a woken reader never sees a key released before its outcome is there.
    ~Settle() {
      {
        std::lock_guard lock(book.mutex_);
        for (const std::string& key : claimed) book.pending_.erase(key);
        for (auto& [key, entry] : learned) book.known_[key] = std::move(entry);
      }
      book.settled_.notify_all();
    }
  } settle{book_, claimed, learned};

  ScriptCount out = ask(call, article_address, learned);
  if (!out.value.empty()) out.text = count_text(call.label, out.value);
  return out;
}

// An empty result means either that no known call was found or that `reading` was filled. On
// failure `reading` is left as it was.
std::optional<ScriptCountFailure> ScriptCountReader::fill(const PageTree& page,
                                                          const std::string& article_address,
                                                          ArticleReading& reading) {
  const std::optional<CountCall> call = find_count_call(page, article_address);
  if (!call) return std::nullopt;
  ScriptCount count = read(*call, article_address);
  // Reports the address as the page's call gives it, even if a narrowed batch was requested.
  if (count.value.empty()) return ScriptCountFailure{call->url, std::move(count.problem)};
  reading.view_count = std::move(count.value);
  reading.view_text = std::move(count.text);
  reading.views_evidence = evidence_of(*call);
  return std::nullopt;
}

}  // namespace quorvane
