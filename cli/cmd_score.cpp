// `quorvane-cli score MANIFEST.tsv [--exact-rules]`: the fidelity report. Reads every article
// page of a manifest, prints one line per value that differs from the person's reading, and
// closes with "title A/N date B/N views C/N wrong-counts W". By default the pages are read as a
// person reads them; --exact-rules reads them by the fixed page rules.
#include <cstdio>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/manifest_score.h"

namespace quorvane::cli {

int cmd_score(const Args& args) {
  std::string manifest;
  bool exact_rules = false;
  for (const std::string& arg : args) {
    if (arg == "--exact-rules") {
      exact_rules = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("score: unknown option " + arg);
    } else if (!manifest.empty()) {
      return usage_error("score takes one MANIFEST.tsv");
    } else {
      manifest = arg;
    }
  }
  if (manifest.empty()) return usage_error("score needs a MANIFEST.tsv");
  try {
    const ManifestScore score =
        score_manifest(manifest, exact_rules ? ReadingFunction(read_with_exact_rules)
                                             : ReadingFunction(read_as_person));
    for (const std::string& line : score.disagreements) std::printf("%s\n", line.c_str());
    std::printf("%s\n", summary_line(score).c_str());
    return 0;
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "quorvane-cli: %s\n", failure.what());
    return 1;
  }
}

}  // namespace quorvane::cli
