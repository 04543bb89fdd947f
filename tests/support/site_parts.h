// Parts of generated school pages that tests and benchmarks share: the dates pages write, and
// the navigation and footer a school site carries around its content.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/local_clock.h"

namespace quorvane::testing {

// The local date `days_ago` days before today, as the pages write it: "YYYY-MM-DD".
inline std::string day_before_today(int days_ago) {
  using namespace std::chrono;
  const year_month_day day{floor<days>(local_now()) - days(days_ago)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// Navigation and footer of the size a school site carries around its content.
inline std::string site_chrome() {
  std::string html = "<div class=\"nav\"><ul>";
  for (int i = 0; i < 40; ++i) {
    html += "<li><a href=\"/about/" + std::to_string(i) + "/\">学校概况栏目" + std::to_string(i) +
            "</a></li>";
  }
  html += "</ul></div><div class=\"footer\">";
  for (int i = 0; i < 20; ++i)
    html += "<p>版权所有 地址：某省某市某路" + std::to_string(i) + "号</p>";
  return html + "</div>";
}

}  // namespace quorvane::testing
