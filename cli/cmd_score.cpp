// `quorvane-cli score MANIFEST.tsv [--exact-rules]`: the fidelity report. Reads every article
// page of a manifest, prints one line per value that differs from the person's reading, and
// closes with "title A/N date B/N views C/N wrong-counts W". By default the pages are read as a
// person reads them; --exact-rules reads them by the fixed page rules.
#include <cstdio>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/manifest_score.h"

namespace quorvane::cli {

namespace {

const CommandSpec SCORE = {
    "score",
    "usage: quorvane-cli score MANIFEST.tsv [--exact-rules]\n"
    "\n"
    "Reads every article page of a manifest of saved pages (tab-separated, with the columns file,\n"
    "url, encoding, title, date and views; files relative to the manifest), prints one line per\n"
    "value that differs from the person's reading, and closes with\n"
    "\"title A/N date B/N views C/N wrong-counts W\".\n"
    "  --exact-rules   read the pages by the fixed page rules instead of as a person reads them\n",
    {{"--exact-rules", OptionSpec::Kind::flag}},
    1,
    1,
    "MANIFEST.tsv"};

}  // namespace

int cmd_score(const Args& args) {
  CommandStart start = start_command(SCORE, args);
  if (!start.command) return start.exit_code;
  const std::string& manifest = start.command->operands[0];
  const bool exact_rules = start.command->flag("--exact-rules");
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
