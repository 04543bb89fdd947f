// The user's input text turned into entries, one per usable line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct InputEntry {
  std::string school_name;  // never empty, trimmed
  std::vector<std::string>
      manual_sources;  // normalised addresses with a host, distinct, typed order
  // Those of manual_sources typed without a scheme, to which https:// was put in front: a
  // crawl may fall back to plain HTTP for them, as a browser does.
  std::vector<std::string> https_assumed{};

  bool operator==(const InputEntry&) const = default;
};

std::vector<InputEntry> parse_input_entries(std::string_view text);

}  // namespace quorvane
