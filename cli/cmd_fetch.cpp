// `quorvane-cli fetch URL [--cacert FILE] [--resolve HOST:PORT:ADDRESS]...`: one page as the
// tool sees it. The decoded text goes to standard output; the final status, address and the
// encoding chosen go to standard error, so the text can be piped on unchanged.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/commands.h"
#include "engine/fetch/simple_http.h"

namespace quorvane::cli {

namespace {

// Fetches one address and splits the result over two streams. cmd_fetch checks the arguments
// against the FETCH table, copies the options into HttpOptions and runs a SimpleHttp with them.
// The decoded text is written first, then print_page_facts reports on standard error. Failures
// arrive as exceptions and are turned into exit codes at the end.
const CommandSpec FETCH = {
    "fetch",
    "usage: quorvane-cli fetch URL [--cacert FILE] [--resolve HOST:PORT:ADDRESS]...\n"
    "\n"
    "Prints the page's text as the tool decodes it; status, final address and encoding go to\n"
    "standard error. Exit code 1 when the page cannot be fetched (the reason on standard error).\n"
    "  --cacert FILE                 trust the certificates in FILE instead of the default ones\n"
    "  --resolve HOST:PORT:ADDRESS   connect to ADDRESS for HOST:PORT (repeatable)\n",
    {{"--cacert", OptionSpec::Kind::value}, {"--resolve", OptionSpec::Kind::repeated_value}},
    1,
    1,
    "URL"};

void print_page_facts(const FetchedPage& page) {
  std::fprintf(stderr, "status: %ld\n", page.status);
  std::fprintf(stderr, "final address: %s\n", page.final_url.c_str());
  const std::string declared = charset_from_content_type(page.content_type);
  // The bracket opened here is closed by the last fprintf, so both branches below add their text
  // inside it.
  std::string encoding =
      page.body.encoding + " (" + std::string(charset_source_name(page.body.source));
  // The header's charset is mentioned only when it adds something: another source decided, or the
  // decoder goes by a different name. A deciding header that says gbk, with gb18030 as the
  // encoding, adds: as "gbk". Equal names add nothing.
  if (!declared.empty() && page.body.source != CharsetSource::declared) {
    encoding += "; header said \"" + declared + "\"";
  } else if (!declared.empty() && declared != page.body.encoding) {
    encoding += " as \"" + declared + "\"";
  }
  std::fprintf(stderr, "encoding: %s)\n", encoding.c_str());
}

}  // namespace

int cmd_fetch(const Args& args) {
  CommandStart start = start_command(FETCH, args);
  if (!start.command) return start.exit_code;
  const ParsedCommand& command = *start.command;
  HttpOptions options;
  options.ca_file = command.value("--cacert").value_or("");
  for (const std::string& entry : command.values("--resolve")) {
    // Checked before a client exists, so a malformed entry ends as a usage error without any
    // request.
    if (!is_resolve_entry(entry)) {
      return usage_error(FETCH, "--resolve wants HOST:PORT:ADDRESS, got " + entry);
    }
    options.resolve.push_back(entry);
  }
  try {
    SimpleHttp http(options);
    const FetchedPage page = http.fetch(command.operands[0]);
    // Written by length, so a zero byte in the text does not cut it short.
    std::fwrite(page.body.text.data(), 1, page.body.text.size(), stdout);
    std::fflush(stdout);
    print_page_facts(page);
    return 0;
  } catch (const std::invalid_argument& error) {
    return usage_error(FETCH, error.what());
  } catch (const FetchError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

}  // namespace quorvane::cli
