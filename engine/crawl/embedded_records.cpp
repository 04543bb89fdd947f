/*
 * Walks the script elements of a page and swaps those that carry XML data for the contents of
 * their records, wrapped in one div per script. with_embedded_records finds the scripts and passes
 * a fitting body to records_of, which joins the records. Searches run on a lower-cased copy while
 * text is cut from the original, so the two must keep the same byte offsets.
 */
#include "engine/crawl/embedded_records.h"

#include <algorithm>

#include "engine/core/ascii_case.h"

namespace quorvane {

namespace {

constexpr std::string_view CDATA_OPEN = "<![CDATA[";
constexpr std::string_view CDATA_CLOSE = "]]>";

// The records' markup of a data block's text, "" when it holds no record.
std::string records_of(std::string_view data, std::string_view lower) {
  std::string shown;
  for (size_t at = lower.find("<record"); at != std::string_view::npos;
       at = lower.find("<record", at)) {
    const size_t open_end = lower.find('>', at);
    if (open_end == std::string_view::npos) break;
    // <recordset> is the list around the records, not one of them.
    if (lower.substr(at, open_end - at).starts_with("<recordset")) {
      at = open_end;
      continue;
    }
    size_t end = lower.find("</record>", open_end);
    // An unclosed record runs to the end of the block; the next search starts there and ends the
    // loop.
    if (end == std::string_view::npos) end = lower.size();
    std::string_view record = data.substr(open_end + 1, end - open_end - 1);
    // The marker is upper case, so it is sought in the original text; the lowered copy cannot hold
    // it.
    if (const size_t cdata = record.find(CDATA_OPEN); cdata != std::string_view::npos) {
      record.remove_prefix(cdata + CDATA_OPEN.size());
      if (const size_t close = record.rfind(CDATA_CLOSE); close != std::string_view::npos) {
        record = record.substr(0, close);
      }
    }
    // Even an empty record adds a newline, so the result is empty only when no record was found.
    shown.append(record).push_back('\n');
    at = end;
  }
  return shown;
}

}  // namespace

std::string with_embedded_records(std::string_view html) {
  const std::string lower = ascii_lower(html);
  std::string out;
  size_t copied = 0;
  for (size_t start = lower.find("<script"); start != std::string::npos;) {
    const size_t open_end = lower.find('>', start);
    const size_t close =
        open_end == std::string::npos ? std::string::npos : lower.find("</script", open_end);
    if (close == std::string::npos) break;
    // Without a closing '>' find gives npos; min then picks the last index and close_end becomes
    // the page's length.
    const size_t close_end = std::min(lower.find('>', close), lower.size() - 1) + 1;
    const std::string_view tag = std::string_view(lower).substr(start, open_end - start);
    const std::string_view body =
        std::string_view(lower).substr(open_end + 1, close - open_end - 1);
    if (tag.find("xml") != std::string_view::npos &&
        body.find("<datastore") != std::string_view::npos) {
      const std::string records = records_of(html.substr(open_end + 1, close - open_end - 1), body);
      if (!records.empty()) {
        out.append(html.substr(copied, start - copied)).append("<div>").append(records);
        out.append("</div>");
        copied = close_end;
      }
    }
    start = lower.find("<script", close_end);
  }
  // A replacement moves copied past a script, so 0 means there was none.
  if (copied == 0) return std::string(html);
  out.append(html.substr(copied));
  return out;
}

}  // namespace quorvane
