// The site systems whose article pages fill in their view count with a script after loading:
// how the page writes its display call, where that call goes and what the reply holds. One entry
// per system, so a third system is one entry more. Each entry names the only endpoints a request
// may go to: the system's counting calls (the ones that add a visit) are never among them, and an
// address a page names that ends anywhere else is refused.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/fetch/page_fetcher.h"

namespace quorvane {

// What a capturing group of a call pattern holds.
enum class CallArgument {
  click_type,  // what kind of item is counted ("wbnews" for an article)
  owner,       // the site's number
  id,          // the article's number
  ids,         // several articles' numbers, separated by commas
};

// How the counts stand in a reply's text.
enum class ReplyForm {
  whole_number,        // the whole reply is the count
  numbers_by_comma,    // one count per number of the call, joined by ","
  number_unless_zero,  // the count; "", "0" or "<span>0</span>" leave the page as it was sent
};

// One way a page writes a display call.
struct DisplayCallForm {
  enum class Where {
    inline_script,      // a function call in the text of a script element
    element_attribute,  // an element of a class whose attribute holds the display address
  };
  Where where = Where::inline_script;
  // inline_script: a pattern over the script's text. element_attribute: the element's class.
  std::string_view pattern;
  // element_attribute: the attribute holding the address, and a pattern of the article's number
  // in that address.
  std::string_view attribute;
  std::string_view id_pattern;
  // What each capturing group of `pattern` (or of `id_pattern`) holds, in order.
  std::vector<CallArgument> arguments;
  // The display address on the page's own site: "{id}", "{ids}", "{owner}" and "{type}" are
  // filled from the call; "{url}" is the attribute's address.
  std::string_view address;
  bool batch = false;  // one call for several articles
  ReplyForm reply = ReplyForm::whole_number;
};

struct CountSystem {
  std::string_view name;  // for people reading a log or inspect's output
  RequestMethod method = RequestMethod::get;
  // The click type of an article; a call of another type counts something else (an attachment,
  // a link). "" when the system's calls carry no type.
  std::string_view article_click_type;
  // The one-article display address, which names each article's count in the run's memory when
  // a batch call answered it.
  std::string_view single_address;
  std::vector<DisplayCallForm> display_calls;
  // Last path segments of the system's display endpoints, in lower case: a display address that
  // ends in any other segment is never requested.
  std::vector<std::string_view> display_endpoints;
};

// The known systems, in the order their calls are looked for.
std::span<const CountSystem> count_systems();

}  // namespace quorvane
