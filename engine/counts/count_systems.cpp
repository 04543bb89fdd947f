#include "engine/counts/count_systems.h"

namespace quorvane {

namespace {

using Where = DisplayCallForm::Where;
using enum CallArgument;

// Numbers in the calls are written bare or quoted; click types quoted.
constexpr std::string_view DYNCLICKS_SINGLE =
    "/system/resource/code/news/click/dynclicks.jsp?clickid={id}&owner={owner}&clicktype={type}";

const std::vector<CountSystem>& table() {
  static const std::vector<CountSystem> systems = {
      {
          // The article's script writes an empty span and fills it with the reply of one GET.
          "dynclicks",
          RequestMethod::get,
          "wbnews",
          DYNCLICKS_SINGLE,
          {
              {Where::inline_script,
               R"(_showDynClicks\(\s*["'](\w+)["']\s*,\s*["']?(\d+)["']?\s*,\s*["']?(\d+)["']?\s*\))",
               {},
               {},
               {click_type, owner, id},
               DYNCLICKS_SINGLE,
               false,
               ReplyForm::whole_number},
              // Older pages: getClickTimes(id, owner, type, ...) fills a span from the same
              // counts; it is answered by the same display endpoint.
              {Where::inline_script,
               R"(getClickTimes\(\s*["']?(\d+)["']?\s*,\s*["']?(\d+)["']?\s*,\s*["'](\w+)["'])",
               {},
               {},
               {id, owner, click_type},
               DYNCLICKS_SINGLE,
               false,
               ReplyForm::whole_number},
              // A list of spans, their numbers, the type and the owner; the reply joins the counts
              // with commas.
              {Where::inline_script,
               R"(_showDynClickBatch\(\s*\[[^\]]*\]\s*,\s*\[([\d\s,'"]+)\]\s*,\s*["'](\w+)["']\s*,)"
               R"(\s*["']?(\d+)["']?\s*\))",
               {},
               {},
               {ids, click_type, owner},
               "/system/resource/code/news/click/"
               "dynclicksbatch.jsp?clickids={ids}&owner={owner}&clicktype={type}",
               true,
               ReplyForm::numbers_by_comma},
          },
          // Never the endpoints of _addDynClicks or of _jsq_ (an image beacon): they add a visit.
          {"dynclicks.jsp", "dynclicksbatch.jsp"},
      },
      {
          // The count's span names its display address; the page's script POSTs to it.
          "WP_VisitCount",
          RequestMethod::post,
          "",
          "",
          {
              {Where::element_attribute,
               "WP_VisitCount",
               "url",
               R"([?&]articleId=(\d+))",
               {id},
               "{url}",
               false,
               ReplyForm::number_unless_zero},
          },
          // The address comes from the page: only this name, never the hidden image's endpoint
          // beside it, which adds a visit.
          {"_visitcountdisplay"},
      },
  };
  return systems;
}

}  // namespace

std::span<const CountSystem> count_systems() {
  return table();
}

}  // namespace quorvane
